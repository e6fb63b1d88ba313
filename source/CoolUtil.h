#pragma once
// Small helpers shared by the game's screens: difficulty names and their
// file suffixes, trimmed text lines, a sprite's dominant colour, opening a
// web page and loading sounds ahead of use.
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PxSprite;

class CoolUtil : public rt::Object {
    PX_CLASS(CoolUtil, rt::Object)
public:
    static std::vector<std::string> defaultDifficulties;
    static std::string defaultDifficulty;
    static std::vector<std::string> difficulties;

    static double boundTo(double value, double min, double max);
    static std::vector<int32_t> numberArray(int32_t max, int32_t min = 0);
    // The whole text trimmed, split at "\n", each line trimmed; empty when
    // the file cannot be read or lies outside the game folder.
    static std::vector<std::string> coolTextFile(const std::string& path);
    static std::vector<std::string> listFromString(const std::string& string);
    static std::string difficultyString();
    // "" for the default difficulty, else "-" + the name in lower case with
    // spaces as dashes; "-null" for an index outside the list.
    static std::string getDifficultyFilePath(std::optional<int32_t> num = std::nullopt);
    // The most frequent colour of the sprite's frame area, opaque black and
    // fully transparent black not counted; ties go to the colour seen last.
    static uint32_t dominantColor(const rt::Ref<PxSprite>& sprite);
    // Adds "http://" when the address has no http(s) scheme; the platform
    // opens only http and https addresses, and never through a shell.
    static void browserLoad(const std::string& site);
    static void precacheSound(const std::string& sound, const std::optional<std::string>& library = std::nullopt);
    static void precacheMusic(const std::string& sound, const std::optional<std::string>& library = std::nullopt);
    static void precacheSoundFile(const rt::Dynamic& file);

private:
    CoolUtil() = default;
};
