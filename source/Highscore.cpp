/*
 * Keeps three score tables in memory and mirrors each change into the save. Songs and weeks are
 * turned into keys by formatSong; the get, save and reset methods do this themselves, while the
 * set methods expect a finished key. Call load once the save is ready and before any other access:
 * even a read can store a 0, and that writes the whole in-memory table over the saved one.
 */
#include "source/Highscore.h"

#include "pixie/PxG.h"
#include "pixie/util/PxSave.h"
#include "source/CoolUtil.h"
#include "source/Paths.h"

#include <cmath>

rt::Ref<rt::Map> Highscore::weekScores = rt::make<rt::Map>();
rt::Ref<rt::Map> Highscore::songScores = rt::make<rt::Map>();
rt::Ref<rt::Map> Highscore::songRating = rt::make<rt::Map>();

namespace {

// Writes the whole map under its save key and flushes.
void writeThrough(const char* saveKey, const rt::Ref<rt::Map>& map) {
    // Without an open save the change lives in memory only.
    if (!PxG::save || !PxG::save->data) return;
    PxG::save->data->set(saveKey, rt::Dynamic(map));
    PxG::save->flush();
}

void loadMap(const char* saveKey, rt::Ref<rt::Map>& map) {
    if (!PxG::save || !PxG::save->data) return;
    // A damaged or foreign save could hold anything here; only a map can
    // stand for the scores.
    if (rt::Map* saved = PxG::save->data->get(saveKey).asMap()) map = rt::Ref<rt::Map>(saved);
}

} // namespace

std::string Highscore::formatSong(const std::string& song, int32_t diff) {
    // Weeks use the same key form as songs, but live in their own map.
    return Paths::formatToSongPath(song) + CoolUtil::getDifficultyFilePath(diff);
}

void Highscore::load() {
    loadMap("weekScores", weekScores);
    loadMap("songScores", songScores);
    loadMap("songRating", songRating);
}

int32_t Highscore::getScore(const std::string& song, int32_t diff) {
    const std::string key = formatSong(song, diff);
    // The first look at an unknown song therefore also flushes the save.
    if (!songScores->exists(rt::Dynamic(key))) setScore(key, 0);
    return songScores->get(rt::Dynamic(key)).asInt();
}

double Highscore::getRating(const std::string& song, int32_t diff) {
    const std::string key = formatSong(song, diff);
    if (!songRating->exists(rt::Dynamic(key))) setRating(key, 0);
    const rt::Dynamic value = songRating->get(rt::Dynamic(key));
    // A saved rating that is not a number reads as 0.
    return value.isNumber() ? value.asFloat() : 0.0;
}

int32_t Highscore::getWeekScore(const std::string& week, int32_t diff) {
    const std::string key = formatSong(week, diff);
    if (!weekScores->exists(rt::Dynamic(key))) setWeekScore(key, 0);
    return weekScores->get(rt::Dynamic(key)).asInt();
}

void Highscore::saveScore(const std::string& song, int32_t score, int32_t diff, double rating) {
    const std::string key = formatSong(song, diff);
    // A tie changes nothing, rating included: with 5000 stored, another 5000 is dropped and 5001
    // is kept. The exists test lets a first score through even if it is 0 or negative. Once
    // getScore has stored its 0, however, only a score above 0 gets in.
    if (songScores->exists(rt::Dynamic(key)) && songScores->get(rt::Dynamic(key)).asInt() >= score) return;
    setScore(key, score);
    if (rating >= 0) setRating(key, rating);
}

void Highscore::saveWeekScore(const std::string& week, int32_t score, int32_t diff) {
    const std::string key = formatSong(week, diff);
    if (weekScores->exists(rt::Dynamic(key)) && weekScores->get(rt::Dynamic(key)).asInt() >= score) return;
    setWeekScore(key, score);
}

void Highscore::resetSong(const std::string& song, int32_t diff) {
    const std::string key = formatSong(song, diff);
    // Zeros are written and the entries stay. Going through setScore skips the best-score test,
    // which would refuse a lower value.
    setScore(key, 0);
    setRating(key, 0);
}

void Highscore::resetWeek(const std::string& week, int32_t diff) { setWeekScore(formatSong(week, diff), 0); }

void Highscore::setScore(const std::string& key, int32_t score) {
    songScores->set(rt::Dynamic(key), rt::Dynamic(score));
    writeThrough("songScores", songScores);
}

void Highscore::setRating(const std::string& key, double rating) {
    songRating->set(rt::Dynamic(key), rt::Dynamic(rating));
    writeThrough("songRating", songRating);
}

void Highscore::setWeekScore(const std::string& key, int32_t score) {
    weekScores->set(rt::Dynamic(key), rt::Dynamic(score));
    writeThrough("weekScores", weekScores);
}

double Highscore::floorDecimal(double value, int32_t decimals) {
    if (decimals < 1) return std::floor(value);
    const double m = std::pow(10.0, decimals);
    // Scaling, flooring and scaling back: 98.7654 with 2 decimals goes 9876.54, 9876, 98.76.
    // Negative values move away from zero, so -1.25 with 1 decimal gives -1.3.
    return std::floor(value * m) / m;
}

PX_REGISTER(Highscore, "Highscore") {
    const rt::Dynamic zero(0);
    r.staticOnly();
    r.staticField("weekScores", &Highscore::weekScores);
    r.staticField("songScores", &Highscore::songScores);
    r.staticField("songRating", &Highscore::songRating);
    r.staticMethod("formatSong", &Highscore::formatSong);
    r.staticMethod("load", &Highscore::load);
    r.staticMethod("getScore", &Highscore::getScore);
    r.staticMethod("getRating", &Highscore::getRating);
    r.staticMethod("getWeekScore", &Highscore::getWeekScore);
    // Left out, the rating is -1, which keeps the stored one.
    r.staticMethod("saveScore", &Highscore::saveScore, {zero, zero, rt::Dynamic(-1.0)});
    r.staticMethod("saveWeekScore", &Highscore::saveWeekScore, {zero, zero});
    r.staticMethod("resetSong", &Highscore::resetSong, {zero});
    r.staticMethod("resetWeek", &Highscore::resetWeek, {zero});
    r.staticMethod("setScore", &Highscore::setScore);
    r.staticMethod("setRating", &Highscore::setRating);
    r.staticMethod("setWeekScore", &Highscore::setWeekScore);
    r.staticMethod("floorDecimal", &Highscore::floorDecimal);
}
