#include "source/WeekData.h"

#include "platform/assets/Files.h"
#include "platform/assets/Manifest.h"
#include "runtime/Json.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/CoolUtil.h"
#include "source/Paths.h"
#include "source/PlayState.h"

#include <algorithm>
#include <initializer_list>

std::vector<std::string> WeekData::weeksList;
rt::Ref<rt::Map> WeekData::weeksLoaded = rt::make<rt::Map>();

namespace {

const char* const kModsList = "modsList.txt";
// "mods/" and "assets/" come first; folders from here on are mod folders.
constexpr int32_t kFirstModIndex = 2;

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// One line of the mods list: the folder and what follows the first "|"
// (null when there is no "|").
struct ModLine {
    std::string folder;
    std::optional<std::string> flag;
};

// The mods list's lines, blank ones left out. A name that is not one folder
// name directly under "mods/" would make lookups reach elsewhere (a parent
// folder, a nested one, "mods/" itself), so it is traced and passed over.
// `report` also traces a folder that is not there (the week folders pass it
// over) and a line without "|", which neither enables nor disables its
// folder: once for each reading of the list, by the week folders.
std::vector<ModLine> modsListLines(bool report) {
    std::vector<ModLine> lines;
    if (!platform::files::exists(kModsList)) return lines;
    for (const std::string& line : CoolUtil::coolTextFile(kModsList)) {
        if (line.empty()) continue;
        const std::string where = std::string(kModsList) + ": \"" + line + "\"";
        std::vector<std::string> parts = rt::split(line, "|");
        ModLine entry{parts[0], parts.size() > 1 ? std::optional<std::string>(parts[1]) : std::nullopt};
        if (!WeekData::isModFolderName(entry.folder, kModsList)) continue;
        if (report && !platform::files::isDirectory("mods/" + entry.folder))
            PX_TRACE(where + " names no folder \"mods/" + entry.folder + "\"; passed over");
        else if (report && !entry.flag)
            PX_TRACE(where + " has no \"|1\" or \"|0\" after the folder; it is neither enabled nor disabled");
        lines.push_back(std::move(entry));
    }
    return lines;
}

bool visible(const WeekData& week, bool storyMode) { return storyMode ? !week.hideStoryMode : !week.hideFreeplay; }

void store(const rt::Ref<WeekData>& week, const std::string& name) {
    WeekData::weeksLoaded->set(rt::Dynamic(name), rt::Dynamic(week));
    WeekData::weeksList.push_back(name);
}

// A folder of "directories" past the first two is the mod folder inside
// "mods/<folder>/".
std::string modFolderOf(const std::string& directory) { return directory.substr(5, directory.size() - 6); }

// The path of a week named in a week list, or "" when the name (mod text)
// would lead out of the game folders.
std::string listedWeekPath(const std::string& directory, const std::string& name) {
    const std::string path = directory + "weeks/" + name + ".json";
    return Paths::keyStaysInside(path, "WeekData.reloadWeekFiles") ? path : std::string();
}

// The kinds the menus read a week file's keys as. A key of another kind
// would be dropped without a word or read as nonsense (a number for a song
// row reads as a song without a name, whose chart is "data//<difficulty>.json"),
// so it is traced, naming the file, and left out as if absent.
enum class WeekKind { Text, Flag, List };
struct WeekKey {
    const char* name;
    WeekKind kind;
};
constexpr WeekKey kWeekKeys[] = {
    {"songs", WeekKind::List},          {"weekCharacters", WeekKind::List}, {"weekBackground", WeekKind::Text},
    {"weekBefore", WeekKind::Text},     {"storyName", WeekKind::Text},      {"weekName", WeekKind::Text},
    {"freeplayColor", WeekKind::List},  {"startUnlocked", WeekKind::Flag},  {"hiddenUntilUnlocked", WeekKind::Flag},
    {"hideStoryMode", WeekKind::Flag},  {"hideFreeplay", WeekKind::Flag},   {"difficulties", WeekKind::Text},
};

bool isKind(const rt::Dynamic& v, WeekKind kind) {
    switch (kind) {
    case WeekKind::Text: return v.isString();
    case WeekKind::Flag: return v.isBool();
    case WeekKind::List: return v.isArray();
    }
    return false;
}

const char* kindName(WeekKind kind) {
    switch (kind) {
    case WeekKind::Text: return "a text";
    case WeekKind::Flag: return "true or false";
    case WeekKind::List: return "a list";
    }
    return "";
}

std::string kindOf(const rt::Dynamic& v) {
    if (v.isString()) return "a text";
    if (v.isBool()) return "true or false";
    if (v.isNumber()) return "a number";
    if (v.isArray()) return "a list";
    if (v.isAnon() || v.isMap()) return "an object";
    return "something else";
}

// The parsed file with every key of the wrong kind and every song row
// without a song name left out, each traced. A file that is no object of
// keys stays as it is (an empty week, as the menus see it), traced.
rt::Dynamic checkedWeek(rt::Dynamic file, const std::string& path) {
    rt::Anon* fields = file.asAnon();
    if (!fields) {
        PX_TRACE("The week file " + path + " is " + kindOf(file) +
                 ", not an object of keys; it reads as an empty week");
        return file;
    }
    for (const WeekKey& key : kWeekKeys) {
        const rt::Dynamic* value = fields->getPtr(key.name);
        if (!value || value->isNull() || isKind(*value, key.kind)) continue;
        PX_TRACE("The week file " + path + ": \"" + key.name + "\" should be " + kindName(key.kind) + ", not " +
                 kindOf(*value) + "; left out");
        fields->remove(key.name);
    }
    if (rt::Array* songs = fields->get("songs").asArray()) {
        size_t kept = 0;
        for (size_t i = 0; i < songs->items.size(); ++i) {
            const rt::Array* row = songs->items[i].asArray();
            const rt::Dynamic name = row ? row->get(0) : rt::Dynamic();
            if (name.isString() && !name.asString().empty()) {
                if (kept != i) songs->items[kept] = std::move(songs->items[i]);
                ++kept;
                continue;
            }
            PX_TRACE("The week file " + path + ": song " + std::to_string(i + 1) +
                     " is no [name, icon, colour] row with a song name; left out");
        }
        songs->items.resize(kept);
    }
    return file;
}

} // namespace

bool WeekData::isModFolderName(const std::string& f, std::string_view user) {
    if (!f.empty() && f != "." && f != ".." && f.find_first_of(std::string("/\\\0", 3)) == std::string::npos)
        return true;
    PX_TRACE(std::string(user) + ": passed over \"" + f + "\", which is not a folder name");
    return false;
}

WeekData::WeekData(const rt::Dynamic& weekFile, std::string name) {
    if (const rt::Anon* fields = weekFile.asAnon()) rt::setFields(this, *fields);
    // Only the twelve keys come from the file.
    folder.clear();
    fileName = std::move(name);
}

rt::Dynamic WeekData::createWeekFile() {
    auto colour = [] { return rt::Dynamic(rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{146, 113, 253})); };
    auto song = [&](const char* name) {
        return rt::Dynamic(rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{name, "dad", colour()}));
    };
    return rt::newAnon({
        {"songs", rt::Dynamic(rt::make<rt::Array>(
                      std::initializer_list<rt::Dynamic>{song("Bopeebo"), song("Fresh"), song("Dad Battle")}))},
        {"weekCharacters", rt::Dynamic(rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{"dad", "bf", "gf"}))},
        {"weekBackground", rt::Dynamic("stage")},
        {"weekBefore", rt::Dynamic("tutorial")},
        {"storyName", rt::Dynamic("Your New Week")},
        {"weekName", rt::Dynamic("Custom Week")},
        {"freeplayColor", colour()},
        {"startUnlocked", rt::Dynamic(true)},
        {"hiddenUntilUnlocked", rt::Dynamic(false)},
        {"hideStoryMode", rt::Dynamic(false)},
        {"hideFreeplay", rt::Dynamic(false)},
        {"difficulties", rt::Dynamic("")},
    });
}

rt::Dynamic WeekData::getWeekFile(const std::string& path) {
    if (!platform::staysInsideGameFolders(path)) return {};
    std::optional<std::string> text = platform::files::readText(path);
    if (!text || text->empty()) return {};
    // One broken week from a mod must not take the menus (and the game)
    // down with it: it is skipped like an empty file.
    try {
        return checkedWeek(rt::Json::parseFile(*text, path), path);
    } catch (const rt::Error& e) {
        PX_TRACE(std::string("Skipped the week file ") + e.what());
        return {};
    }
}

std::vector<std::string> WeekData::weekDirectories() {
    std::vector<std::string> directories = {"mods/", "assets/"};
    std::vector<std::string> disabled;
    for (const ModLine& line : modsListLines(true)) {
        if (line.flag == "0") {
            disabled.push_back(line.folder);
            continue;
        }
        const std::string path = "mods/" + line.folder;
        if (platform::files::isDirectory(path) && !contains(Paths::ignoreModFolders, line.folder) &&
            !contains(disabled, line.folder) && !contains(directories, path + "/"))
            directories.push_back(path + "/");
    }
    for (const std::string& folder : Paths::getModDirectories()) {
        const std::string path = "mods/" + folder + "/";
        if (!contains(disabled, folder) && !contains(directories, path)) directories.push_back(path);
    }
    return directories;
}

void WeekData::reloadWeekFiles(bool storyMode) {
    weeksList.clear();
    weeksLoaded->clear();
    const std::vector<std::string> directories = weekDirectories();
    const int32_t count = static_cast<int32_t>(directories.size());

    for (const std::string& name : CoolUtil::coolTextFile("assets/weeks/weekList.txt")) {
        for (int32_t i = 0; i < count; ++i) {
            if (weeksLoaded->exists(rt::Dynamic(name))) break;
            const std::string path = listedWeekPath(directories[i], name);
            if (path.empty()) break;
            rt::Dynamic file = getWeekFile(path);
            if (file.isNull()) continue;
            auto week = rt::make<WeekData>(file, name);
            if (i >= kFirstModIndex) week->folder = modFolderOf(directories[i]);
            if (visible(*week, storyMode)) store(week, name);
        }
    }

    for (int32_t i = 0; i < count; ++i) {
        const std::string weeks = directories[i] + "weeks/";
        if (!platform::files::exists(weeks)) continue;
        for (const std::string& name : CoolUtil::coolTextFile(weeks + "weekList.txt")) {
            const std::string path = listedWeekPath(directories[i], name);
            if (!path.empty() && platform::files::exists(path))
                addWeek(name, path, directories[i], i, kFirstModIndex);
        }
        for (const std::string& entry : platform::files::readDirectory(weeks)) {
            const std::string path = weeks + entry;
            if (!platform::files::isDirectory(path) && rt::endsWith(entry, ".json"))
                addWeek(entry.substr(0, entry.size() - 5), path, directories[i], i, kFirstModIndex);
        }
    }
}

void WeekData::addWeek(const std::string& name, const std::string& path, const std::string& directory,
                       int32_t index, int32_t firstModIndex) {
    if (weeksLoaded->exists(rt::Dynamic(name))) return;
    rt::Dynamic file = getWeekFile(path);
    if (file.isNull()) return;
    auto week = rt::make<WeekData>(file, name);
    if (index >= firstModIndex && directory.size() >= 6) week->folder = modFolderOf(directory);
    if (visible(*week, PlayState::isStoryMode)) store(week, name);
}

rt::Ref<WeekData> WeekData::getCurrentWeek() {
    return rt::Ref<WeekData>(dynamic_cast<WeekData*>(weeksLoaded->get(rt::Dynamic(getWeekFileName())).asObject()));
}

std::string WeekData::getWeekFileName() {
    const int32_t i = PlayState::storyWeek;
    if (i < 0 || static_cast<size_t>(i) >= weeksList.size()) return {};
    return weeksList[static_cast<size_t>(i)];
}

void WeekData::setDirectoryFromWeek(const rt::Ref<WeekData>& data) {
    Paths::currentModDirectory = data && !data->folder.empty() ? data->folder : std::string();
}

void WeekData::loadTheFirstEnabledMod() {
    Paths::currentModDirectory.clear();
    for (const ModLine& line : modsListLines(false)) {
        if (line.flag == "1") {
            Paths::currentModDirectory = line.folder;
            return;
        }
    }
}

PX_REGISTER(WeekData, "WeekData") {
    r.field("folder", &WeekData::folder);
    r.field("songs", &WeekData::songs);
    r.field("weekCharacters", &WeekData::weekCharacters);
    r.field("weekBackground", &WeekData::weekBackground);
    r.field("weekBefore", &WeekData::weekBefore);
    r.field("storyName", &WeekData::storyName);
    r.field("weekName", &WeekData::weekName);
    r.field("freeplayColor", &WeekData::freeplayColor);
    r.field("startUnlocked", &WeekData::startUnlocked);
    r.field("hiddenUntilUnlocked", &WeekData::hiddenUntilUnlocked);
    r.field("hideStoryMode", &WeekData::hideStoryMode);
    r.field("hideFreeplay", &WeekData::hideFreeplay);
    r.field("difficulties", &WeekData::difficulties);
    r.field("fileName", &WeekData::fileName);
    r.staticField("weeksList", &WeekData::weeksList);
    r.staticField("weeksLoaded", &WeekData::weeksLoaded);
    r.staticMethod("createWeekFile", &WeekData::createWeekFile);
    r.staticMethod("getWeekFile", &WeekData::getWeekFile);
    r.staticMethod("reloadWeekFiles", &WeekData::reloadWeekFiles, {rt::Dynamic(false)});
    r.staticMethod("addWeek", &WeekData::addWeek);
    r.staticMethod("getCurrentWeek", &WeekData::getCurrentWeek);
    r.staticMethod("getWeekFileName", &WeekData::getWeekFileName);
    r.staticMethod("setDirectoryFromWeek", &WeekData::setDirectoryFromWeek, {rt::Dynamic()});
    r.staticMethod("loadTheFirstEnabledMod", &WeekData::loadTheFirstEnabledMod);
    r.constructor<rt::Dynamic, std::string>({rt::Dynamic(), rt::Dynamic(std::string())});
}
