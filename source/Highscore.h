#pragma once
// Best scores and ratings of every song per difficulty, and best scores of
// every week per difficulty, kept in the main save slot under
// "weekScores", "songScores" and "songRating". Every change writes the
// whole map into the slot's data and flushes the slot at once. Static only.
//
// Keys are made by formatSong: "Dad Battle" on Hard is "dad-battle-hard",
// on Normal "dad-battle".
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

class Highscore : public rt::Object {
    PX_CLASS(Highscore, rt::Object)
public:
    // Key → Int (best score), key → Int (best week score), key → Float
    // (the rating, 0 to 1, that came with the best score).
    static rt::Ref<rt::Map> weekScores;
    static rt::Ref<rt::Map> songScores;
    static rt::Ref<rt::Map> songRating;

    static std::string formatSong(const std::string& song, int32_t diff);
    // Takes each of the three maps the save data holds; a key that is
    // missing, or holds something other than a map, leaves that map as it is.
    static void load();

    // The stored value; a key never stored is first stored as 0.
    static int32_t getScore(const std::string& song, int32_t diff);
    static double getRating(const std::string& song, int32_t diff);
    static int32_t getWeekScore(const std::string& week, int32_t diff);

    // Keeps a strictly better score; the rating goes with it unless it is
    // below 0 (then the stored rating stays).
    static void saveScore(const std::string& song, int32_t score = 0, int32_t diff = 0, double rating = -1);
    static void saveWeekScore(const std::string& week, int32_t score = 0, int32_t diff = 0);
    static void resetSong(const std::string& song, int32_t diff = 0);
    static void resetWeek(const std::string& week, int32_t diff = 0);

    static void setScore(const std::string& key, int32_t score);
    static void setRating(const std::string& key, double rating);
    static void setWeekScore(const std::string& key, int32_t score);

    // The value cut down (towards minus infinity) to that many decimals.
    static double floorDecimal(double value, int32_t decimals);

private:
    Highscore() = default;
};
