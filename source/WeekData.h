#pragma once
// Weeks: one week file ("weeks/<name>.json") as the menus use it, and the
// weeks visible in the current mode, read from "mods/", the assets and the
// enabled mod folders. Also the mods list ("modsList.txt": one
// "<folder>|<1 or 0>" a line) that enables, disables and orders the mod
// folders, and the choice of the mod folder asset lookups try first.
//
// The first file found for a week's name wins: the assets' week list is
// tried through every folder first (so a copy directly under "mods/"
// replaces the assets' one), then each folder's own list, then its other
// week files. A week hidden in the current mode is not kept, so a later
// folder may still give a visible week of that name.
//
// Week files and the mods list come from mods: a file that is not JSON is
// traced and skipped like an empty one (one that is no object is traced and
// reads as an empty week), a key of the
// wrong kind and a song row without a song name are traced and left out,
// a mods-list name that is not a single folder name (empty, "..", with a
// slash) or names no folder is traced and passed over, and a line without
// "|" is traced.
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class WeekData : public rt::Object {
    PX_CLASS(WeekData, rt::Object)
public:
    // The week of a parsed week file: its twelve keys (missing ones read as
    // null, false or ""), folder "" and the file's name.
    WeekData(const rt::Dynamic& weekFile, std::string fileName);
    explicit WeekData(rt::EmptyInit) noexcept : rt::Object(rt::EmptyInit{}) {}

    // The mod folder the week came from; "" for "mods/" itself and the assets.
    std::string folder;
    // [song name, health-icon key, [r, g, b]] rows in play order (shared
    // with the parsed file).
    rt::Ref<rt::Array> songs;
    rt::Ref<rt::Array> weekCharacters;
    std::string weekBackground;
    std::string weekBefore;
    std::string storyName;
    std::string weekName;
    rt::Ref<rt::Array> freeplayColor;
    bool startUnlocked = false;
    bool hiddenUntilUnlocked = false;
    bool hideStoryMode = false;
    bool hideFreeplay = false;
    // The week's difficulty names; "" for the default three.
    std::string difficulties;
    std::string fileName;

    // Week names in display order, and the weeks by name.
    static std::vector<std::string> weeksList;
    static rt::Ref<rt::Map> weeksLoaded;

    // The week a new week file starts from.
    static rt::Dynamic createWeekFile();
    // The parsed file at a disk path, its wrong-kind keys and nameless song
    // rows left out (traced); null when it is missing, empty or not JSON
    // (traced), or when the path leaves the game folder.
    static rt::Dynamic getWeekFile(const std::string& path);
    // Rebuilds the lists with the weeks visible in story mode (true) or in
    // free play (false).
    static void reloadWeekFiles(bool storyMode = false);
    // Loads the week file at `path` into the lists unless a week of that name
    // is loaded; a week from a folder at `index` >= firstModIndex takes the
    // folder's name. Kept when visible by `PlayState::isStoryMode`.
    static void addWeek(const std::string& name, const std::string& path, const std::string& directory,
                        int32_t index, int32_t firstModIndex);
    // The week at `PlayState::storyWeek`, and its name (null / "" when out of
    // the list).
    static rt::Ref<WeekData> getCurrentWeek();
    static std::string getWeekFileName();
    // The mod folder asset lookups try first becomes the week's folder ("" for
    // no week, or a week from "mods/" or the assets).
    static void setDirectoryFromWeek(const rt::Ref<WeekData>& data = nullptr);
    // At start-up: the first mod the mods list enables with exactly "1", or "".
    static void loadTheFirstEnabledMod();

    // True for one folder name directly under "mods/" (not empty, ".", ".."
    // and without a slash); any other name, from the mods list or a mod, is
    // traced as passed over by `user` and gets false.
    static bool isModFolderName(const std::string& name, std::string_view user);
    // The folders weeks are read from, in search order: "mods/", "assets/",
    // the mods list's enabled folders, then every other mod folder it does
    // not disable, each as "mods/<folder>/".
    static std::vector<std::string> weekDirectories();
};
