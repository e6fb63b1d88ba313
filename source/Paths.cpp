/*
 * Turns asset names into file paths and loads graphics and sounds through maps that keep them for
 * reuse. A lookup generally tries the current mod's folder, then the common mods folder, then the
 * game's own assets, where the level's library and the shared one come before the plain assets
 * folder. Each load also notes its name in localTrackedAssets, and the two clearing methods use
 * that list to decide what may go. Their order matters: clearStoredMemory empties the list as a
 * screen begins, the screen loads what it needs, and clearUnusedMemory then drops tracked graphics
 * that were not asked for.
 */
#include "source/Paths.h"

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/math/PxRandom.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Files.h"
#include "platform/assets/Manifest.h"
#include "platform/audio/PreparedSounds.h"
#include "platform/audio/Sound.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"

#include <algorithm>

// Both extensions are held without the dot; the path builders add it.
std::string Paths::SOUND_EXT = "ogg";
std::string Paths::VIDEO_EXT = "mp4";
// Names of asset folders that may lie directly under mods/; getModDirectories leaves them out so
// that they are not listed as mods.
std::vector<std::string> Paths::ignoreModFolders = {
    "characters", "custom_events", "custom_notetypes", "data",   "songs",
    "music",      "sounds",        "shaders",          "videos", "images",
    "stages",     "weeks",         "fonts",            "scripts", "achievements"};
// The mod whose folder modFolders tries first; empty means there is none and lookups go straight
// to mods/.
std::string Paths::currentModDirectory;
Paths::Text Paths::currentLevel;

// Built once from SOUND_EXT, which must stay defined above it in this file to be initialised
// first. A later change of the extension does not alter these entries. They are compared with
// tracked names, so they carry no library prefix and no leading "./".
std::vector<std::string> Paths::dumpExclusions = {"assets/music/freakyMenu." + SOUND_EXT,
                                                  "assets/shared/music/breakfast." + SOUND_EXT,
                                                  "assets/shared/music/tea-time." + SOUND_EXT};
// Names used since the last clearStoredMemory, each held once by trackAsset, with the latest used
// at the back.
std::vector<std::string> Paths::localTrackedAssets;
// Graphics by the path they were loaded from. An entry can be null after a failed load, or hold a
// graphic whose bitmap is gone; returnGraphic loads again in both cases.
std::unordered_map<std::string, Paths::GraphicRef> Paths::currentTrackedAssets;
// Sounds by path without the library prefix. A null entry stands for a file that gave no sound.
std::unordered_map<std::string, Paths::SoundRef> Paths::currentTrackedSounds;

namespace {

// A null text joins into a path as "null", as scripts see it.
std::string str(const Paths::Text& t) { return t ? *t : std::string("null"); }

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Keys come from mods and scripts; a ".." part, a level name such as
// "/home/x" that starts the library paths, or a link in a mod's folder that
// points elsewhere would let them read any file of the machine, so such
// paths are treated as absent.
bool staysInside(const std::string& path) { return platform::staysInsideGameFolders(path); }

// What open RememberFiles scopes have learnt, path by path.
int g_rememberDepth = 0;
// Holds misses as well as hits, so a file that appears while a scope is open stays absent until
// the outermost scope closes.
std::unordered_map<std::string, bool> g_remembered;

// Where and whether a file is, remembered together in a RememberFiles scope.
bool onDisk(const std::string& path) {
    if (g_rememberDepth == 0) return staysInside(path) && platform::files::exists(path);
    // One map operation both looks up and reserves the entry; the disk is asked only when the path
    // is new.
    auto [it, fresh] = g_remembered.try_emplace(path, false);
    if (fresh) it->second = staysInside(path) && platform::files::exists(path);
    return it->second;
}

// Null is returned for a path that leaves the game folders, so callers cannot tell it from other
// causes of a null text.
Paths::Text readDisk(const std::string& path) {
    if (!staysInside(path)) return std::nullopt;
    return platform::files::readText(path);
}

bool registryHas(const std::string& id, const Paths::Text& type) {
    return platform::assets::exists(id, type ? *type : std::string());
}

// Gives null for a path outside the game folders, and returnSound stores that result like any
// other.
Paths::SoundRef soundFromFile(const std::string& path) {
    if (!staysInside(path)) return nullptr;
    return platform::Sound::fromFile(path);
}

// Drops a graphic from the engine's cache and frees it; sprites that still
// hold it draw nothing from then on.
void releaseGraphic(const std::string& key, const Paths::GraphicRef& graphic) {
    // The argument may refer to the very cache entry that removeKey erases, as it does in
    // clearStoredMemory. This copy keeps the graphic alive until destroy has run.
    Paths::GraphicRef keep = graphic;
    BitmapFrontEnd::current().removeKey(key);
    if (keep) keep->destroy();
}

// Release loops walk a copy of the keys so entries can go meanwhile.
template <class Map>
std::vector<std::string> keysOf(const Map& map) {
    std::vector<std::string> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

// Builds a new script map on each call, so entries a script adds or removes do not reach the real
// map, while the graphics and sounds in it are the same objects.
template <class Map>
rt::Ref<rt::Map> scriptView(const Map& map) {
    auto out = rt::make<rt::Map>();
    for (const auto& [key, value] : map) out->set(rt::Dynamic(key), rt::Dynamic(value));
    return out;
}

// Joins an image and its description into frames. descPath is the description's place in the mods,
// ext its extension for the asset lookup, and fromDescription the parser for the format.
template <class Loader>
rt::Ref<PxAtlasFrames> loadAtlas(const Paths::Text& key, const Paths::Text& library, const std::string& descPath,
                                 const std::string& ext, Loader fromDescription) {
    Paths::GraphicRef graphic = Paths::returnGraphic(key);
    bool descriptionOnDisk = onDisk(descPath);
    // The named library is asked only when the lookup without one found nothing, so an image from
    // a mod or the current level wins over it.
    if (!graphic) graphic = Paths::returnGraphic(key, library);
    std::optional<std::string> description;
    // The parser receives one of two things: the text itself when the description lies in a mod,
    // otherwise the path to it in the assets.
    if (descriptionOnDisk)
        description = readDisk(descPath);
    else
        description = Paths::getPath("images/" + str(key) + ext, std::string("TEXT"), library);
    return fromDescription(rt::Dynamic(graphic), description);
}

// The current level's library path of a file, then the shared library's:
// the first that `found` accepts; none without a current level.
template <class Found>
std::optional<std::string> levelLibraryPath(const Paths::Text& file, Found&& found) {
    if (!Paths::currentLevel) return std::nullopt;
    // For the level "shared" the first step is skipped, as it would test the same path as the
    // second.
    if (*Paths::currentLevel != "shared") {
        std::string levelPath = Paths::getLibraryPathForce(file, Paths::currentLevel);
        if (found(levelPath)) return levelPath;
    }
    std::string sharedPath = Paths::getLibraryPathForce(file, std::string("shared"));
    if (found(sharedPath)) return sharedPath;
    return std::nullopt;
}
} // namespace

// --- path builders ---------------------------------------------------------------

std::string Paths::getPreloadPath(const Text& file) { return "assets/" + file.value_or(""); }

// The library name stands both before the colon and as a folder: file "images/a.png" in library
// "week2" gives "week2:assets/week2/images/a.png". A null file or library is joined in as "null".
std::string Paths::getLibraryPathForce(const Text& file, const Text& library) {
    return str(library) + ":assets/" + str(library) + "/" + str(file);
}

std::string Paths::getLibraryPath(const Text& file, const Text& library) {
    // A null library means preload, whose files lie directly in assets/ and take no library
    // prefix.
    std::string lib = library.value_or("preload");
    if (lib == "preload" || lib == "default") return getPreloadPath(file);
    return getLibraryPathForce(file, lib);
}

// A library given by the caller settles the path without a check that the file exists. Without
// one, the level's library and then the shared one must have the file registered; if neither does,
// the plain assets path is returned unchecked, so a result does not prove that the file is there.
std::string Paths::getPath(const Text& file, const Text& type, const Text& library) {
    if (library) return getLibraryPath(file, library);
    if (auto found = levelLibraryPath(file, [&](const std::string& p) { return registryHas(p, type); })) return *found;
    return getPreloadPath(file);
}

std::string Paths::file(const Text& f, const Text& type, const Text& library) { return getPath(f, type, library); }
std::string Paths::txt(const Text& key, const Text& library) {
    return getPath("data/" + str(key) + ".txt", std::string("TEXT"), library);
}
std::string Paths::xml(const Text& key, const Text& library) {
    return getPath("data/" + str(key) + ".xml", std::string("TEXT"), library);
}
std::string Paths::json(const Text& key, const Text& library) {
    return getPath("data/" + str(key) + ".json", std::string("TEXT"), library);
}
// Unlike its neighbours this adds no folder, so the key must carry its own, as in
// "data/song/script".
std::string Paths::lua(const Text& key, const Text& library) {
    return getPath(str(key) + ".lua", std::string("TEXT"), library);
}
std::string Paths::shaderFragment(const Text& key, const Text& library) {
    return getPath("shaders/" + str(key) + ".frag", std::string("TEXT"), library);
}
std::string Paths::shaderVertex(const Text& key, const Text& library) {
    return getPath("shaders/" + str(key) + ".vert", std::string("TEXT"), library);
}

// A mod's video wins when it is on disk. The fallback path is returned unchecked, so the caller
// has to deal with a missing file.
std::string Paths::video(const Text& key) {
    std::string modPath = modsVideo(key);
    if (onDisk(modPath)) return modPath;
    return "assets/videos/" + str(key) + "." + VIDEO_EXT;
}

std::string Paths::font(const Text& key) {
    std::string modPath = modsFont(key);
    if (onDisk(modPath)) return modPath;
    return "assets/fonts/" + str(key);
}

// Gives the folder name of a song: "Boss Rush" becomes "boss-rush". Each space turns into its own
// dash, so two spaces give two dashes.
std::string Paths::formatToSongPath(const Text& path) {
    std::string out = rt::toLower(str(path));
    std::replace(out.begin(), out.end(), ' ', '-');
    return out;
}

// The user argument only labels the trace line, telling whose key was refused.
bool Paths::keyStaysInside(const std::string& key, std::string_view user) {
    // A NUL would end the name early on its way to the system, after the
    // check has looked at all of it.
    // Keys are joined to the folders later; where the joined path really
    // leads is checked when the disk is asked (onDisk, readDisk).
    if (platform::isContainedRelativePath(key) && key.find('\0') == std::string::npos) return true;
    PX_TRACE(std::string(user) + ": refused \"" + key + "\", which leaves the mods and assets folders");
    return false;
}

// Looks in the mods first and then in assets/. An empty result means refused or not found, and the
// caller must test for it before opening anything.
std::string Paths::findScriptFile(const std::string& key) {
    // The key is joined to the folders as text, so an absolute name still
    // lands below them; ".." parts are what could leave.
    if (!keyStaysInside(key, "script lookup")) return "";
    std::string path = modFolders(key);
    if (onDisk(path)) return path;
    path = getPreloadPath(key);
    return onDisk(path) ? path : "";
}

// Stored in lower case because the name becomes part of library paths. Null clears the level,
// after which getPath no longer tries the level and shared libraries.
void Paths::setCurrentLevel(const Text& name) { currentLevel = name ? Text(rt::toLower(*name)) : std::nullopt; }

// --- mods ------------------------------------------------------------------------------

std::string Paths::mods(const Text& key) { return "mods/" + key.value_or(""); }

// With the mod "neon" current, key "images/a.png" gives "mods/neon/images/a.png" if that is on
// disk, else "mods/images/a.png". The second path is not checked, so callers test it themselves
// before they rely on it.
std::string Paths::modFolders(const Text& key) {
    if (!currentModDirectory.empty()) {
        std::string candidate = "mods/" + currentModDirectory + "/" + str(key);
        if (onDisk(candidate)) return candidate;
    }
    return "mods/" + str(key);
}

std::string Paths::modsFont(const Text& key) { return modFolders("fonts/" + str(key)); }
std::string Paths::modsJson(const Text& key) { return modFolders("data/" + str(key) + ".json"); }
std::string Paths::modsVideo(const Text& key) { return modFolders("videos/" + str(key) + "." + VIDEO_EXT); }
// path is the folder and key the file name: "sounds" and "hit" give "sounds/hit.ogg" below the mod
// folder with the default extension.
std::string Paths::modsSounds(const Text& path, const Text& key) {
    return modFolders(str(path) + "/" + str(key) + "." + SOUND_EXT);
}
std::string Paths::modsImages(const Text& key) { return modFolders("images/" + str(key) + ".png"); }
// Atlas descriptions lie beside their images, which is why this and modsTxt look under images/ and
// not data/.
std::string Paths::modsXml(const Text& key) { return modFolders("images/" + str(key) + ".xml"); }
std::string Paths::modsTxt(const Text& key) { return modFolders("images/" + str(key) + ".txt"); }
std::string Paths::modsShaderFragment(const Text& key, const Text&) {
    return modFolders("shaders/" + str(key) + ".frag");
}
std::string Paths::modsShaderVertex(const Text& key, const Text&) {
    return modFolders("shaders/" + str(key) + ".vert");
}
std::string Paths::modsAchievements(const Text& key) { return modFolders("achievements/" + str(key) + ".json"); }

// Lists mod folders in the order the directory is read; no sorting is done here. A missing mods
// folder gives an empty list.
std::vector<std::string> Paths::getModDirectories() {
    std::vector<std::string> list;
    if (!platform::files::exists("mods/")) return list;
    for (const std::string& name : platform::files::readDirectory("mods/")) {
        if (platform::files::isDirectory("mods/" + name) && !contains(ignoreModFolders, name) &&
            !contains(list, name))
            list.push_back(name);
    }
    return list;
}

// --- reading ---------------------------------------------------------------------------

Paths::Text Paths::getTextFromFile(const Text& key, bool ignoreMods) {
    if (!ignoreMods) {
        std::string modPath = modFolders(key);
        if (onDisk(modPath)) return readDisk(modPath);
    }
    std::string preload = "assets/" + str(key);
    if (onDisk(preload)) return readDisk(preload);
    if (auto found = levelLibraryPath(key, onDisk)) return readDisk(*found);
    return platform::assets::getText(getPath(key, std::string("TEXT")));
}

// Both mod places are tested directly and count whatever type was asked for; the type only steers
// getPath's choice among the libraries.
bool Paths::fileExists(const Text& key, const Text& type, bool, const Text&) {
    if (onDisk("mods/" + currentModDirectory + "/" + str(key))) return true;
    if (onDisk("mods/" + str(key))) return true;
    return platform::assets::exists(getPath(key, type));
}

// --- loading through the caches ---------------------------------------------------

Paths::RememberFiles::RememberFiles() { ++g_rememberDepth; }

// Closing twice counts once, since open_ guards the depth. Nested scopes share what was learnt,
// and it is forgotten when the last one closes.
void Paths::RememberFiles::close() {
    if (!open_) return;
    open_ = false;
    if (--g_rememberDepth == 0) g_remembered.clear();
}

Paths::GraphicRef Paths::image(const Text& key, const Text& library) { return returnGraphic(key, library); }
Paths::SoundRef Paths::sound(const Text& key, const Text& library) {
    return returnSound(std::string("sounds"), key, library);
}
// The number is joined straight to the key: "miss" with 1 and 3 asks for "miss1", "miss2" or
// "miss3".
Paths::SoundRef Paths::soundRandom(const Text& key, int32_t min, int32_t max, const Text& library) {
    return returnSound(std::string("sounds"), str(key) + std::to_string(PxG::random->int_(min, max)), library);
}
Paths::SoundRef Paths::music(const Text& key, const Text& library) {
    return returnSound(std::string("music"), key, library);
}
// The song name goes through formatToSongPath, so "Boss Rush" is looked for at
// "songs/boss-rush/Inst" plus the extension.
Paths::SoundRef Paths::inst(const Text& song) {
    return returnSound(std::string("songs"), formatToSongPath(song) + "/Inst");
}
Paths::SoundRef Paths::voices(const Text& song) {
    return returnSound(std::string("songs"), formatToSongPath(song) + "/Voices");
}

// Image and description share one key: "a" stands for images/a.png and images/a.xml.
rt::Ref<PxAtlasFrames> Paths::getSparrowAtlas(const Text& key, const Text& library) {
    return loadAtlas(key, library, modsXml(key), ".xml", &PxAtlasFrames::fromSparrow);
}

rt::Ref<PxAtlasFrames> Paths::getPackerAtlas(const Text& key, const Text& library) {
    return loadAtlas(key, library, modsTxt(key), ".txt", &PxAtlasFrames::fromSpriteSheetPacker);
}

// A mod's image comes first, then the path getPath finds. The graphic is kept under the path it
// came from, so a mod's image and the game's image of one key are separate entries and changing
// the current mod does not mix them up.
Paths::GraphicRef Paths::returnGraphic(const Text& key, const Text& library) {
    std::string modKey = modsImages(key);
    if (onDisk(modKey)) {
        // A tracked graphic that its last user dropped (a sprite destroyed
        // while the screen lives on) has lost its bitmap: load it afresh.
        if (!currentTrackedAssets.count(modKey) || !currentTrackedAssets[modKey] ||
            !currentTrackedAssets[modKey]->bitmap) {
            auto bitmap = platform::BitmapData::fromFile(modKey);
            // An image file that cannot be read leaves a null entry, which the test above takes as
            // a reason to try again. The lookup still ends here with null and does not fall back
            // to the game's image.
            currentTrackedAssets[modKey] = bitmap ? PxGraphic::fromBitmapData(bitmap, false, modKey) : nullptr;
        }
        trackAsset(modKey);
        return currentTrackedAssets[modKey];
    }
    std::string path = getPath("images/" + str(key) + ".png", std::string("IMAGE"), library);
    if (platform::assets::exists(path, "IMAGE")) {
        // The same reload rule as for mods, but the bitmap comes from the asset registry through
        // the engine's cache.
        if (!currentTrackedAssets.count(path) || !currentTrackedAssets[path] || !currentTrackedAssets[path]->bitmap)
            currentTrackedAssets[path] = BitmapFrontEnd::current().add(rt::Dynamic(path), false, path);
        trackAsset(path);
        return currentTrackedAssets[path];
    }
    PX_TRACE("oh no its returning null NOOOO");
    return nullptr;
}

namespace {

// Where returnSound finds a sound: the name it is kept under and the file
// read for it.
struct SoundFile {
    // The name used as the key of currentTrackedSounds and noted by trackAsset.
    std::string tracked;
    // What is handed to the loader. For a mod's sound it equals the tracked name; for an asset
    // sound it has "./" in front.
    std::string file;
};

SoundFile soundFileFor(const Paths::Text& path, const Paths::Text& key, const Paths::Text& library) {
    std::string file = Paths::modsSounds(path, key);
    if (onDisk(file)) return {file, file};
    const std::string name = str(path) + "/" + str(key) + "." + Paths::SOUND_EXT;
    std::string gottenPath = Paths::getPath(name, std::string("SOUND"), library);
    // Before any week has set a level (the menus), a sound only the shared
    // library holds is still found there rather than read as missing.
    if (!library && !Paths::currentLevel && !onDisk(gottenPath)) {
        const std::string shared = Paths::getLibraryPathForce(name, std::string("shared"));
        if (registryHas(shared, std::string("SOUND"))) gottenPath = shared;
    }
    // The library prefix is cut off to leave a disk path:
    // "shared:assets/shared/music/tea-time.ogg" becomes "assets/shared/music/tea-time.ogg". In
    // that form the tracked name also matches the entries of dumpExclusions.
    if (size_t colon = gottenPath.find(':'); colon != std::string::npos) gottenPath = gottenPath.substr(colon + 1);
    // Asset-folder sounds are read from disk, never through the registry.
    return {gottenPath, "./" + gottenPath};
}

} // namespace

// Tests whether an entry exists, not whether it holds a sound. A failed load is therefore kept as
// null and later calls return it without reading the file again, until clearStoredMemory drops the
// entry.
Paths::SoundRef Paths::returnSound(const Text& path, const Text& key, const Text& library) {
    const SoundFile found = soundFileFor(path, key, library);
    if (!currentTrackedSounds.count(found.tracked)) currentTrackedSounds[found.tracked] = soundFromFile(found.file);
    trackAsset(found.tracked);
    return currentTrackedSounds[found.tracked];
}

void Paths::prepareSound(const Text& path, const Text& key, const Text& library) {
    // One loaded already is read again all the same: a screen starting
    // drops the sounds the screen before did not use.
    const SoundFile found = soundFileFor(path, key, library);
    // Uses the same file string that returnSound passes to the loader, because both get it from
    // soundFileFor. Nothing is put in currentTrackedSounds or noted as used here.
    if (staysInside(found.file)) platform::sounds::prepare({found.file});
}

namespace {
// The innermost open record; the others follow through outer_.
Paths::TrackedAssetsRecord* g_records = nullptr;
} // namespace

// Records form a stack linked through outer_. They must end in the reverse order of their making,
// as local objects do, since the destructor simply puts the outer record back.
Paths::TrackedAssetsRecord::TrackedAssetsRecord() : outer_(g_records) { g_records = this; }
Paths::TrackedAssetsRecord::~TrackedAssetsRecord() { g_records = outer_; }

void Paths::trackAsset(const std::string& key) {
    // Each open record gets the name, outer ones included. This runs before the early return
    // below, so a record opened after the name was last used still receives it.
    for (TrackedAssetsRecord* record = g_records; record; record = record->outer_)
        if (!contains(record->keys_, key)) record->keys_.push_back(key);
    // Every note of a chart being edited asks for its skin: the list must
    // not grow with them. The loading screen reads the back for the sound
    // it just asked for, so a key used again moves there.
    std::vector<std::string>& list = localTrackedAssets;
    if (!list.empty() && list.back() == key) return;
    auto found = std::find(list.begin(), list.end(), key);
    if (found == list.end()) list.push_back(key);
    else std::rotate(found, found + 1, list.end());
}

// An excluded name is kept by the sound loop of clearStoredMemory and by clearUnusedMemory. It has
// to be spelled exactly like the tracked name to count.
void Paths::excludeAsset(const std::string& key) {
    if (!contains(dumpExclusions, key)) dumpExclusions.push_back(key);
}

// First releases cached graphics that Paths does not track, then drops sounds that were neither
// used since the last call nor excluded. Tracked graphics stay, so the coming screen can reuse
// them; clearUnusedMemory sorts those out later.
void Paths::clearStoredMemory(bool) {
    BitmapFrontEnd& bitmaps = BitmapFrontEnd::current();
    for (const std::string& key : keysOf(bitmaps._cache)) {
        auto it = bitmaps._cache.find(key);
        // The entry is looked up again because the keys are a copy taken beforehand, and the cache
        // may have changed during the loop.
        if (it == bitmaps._cache.end() || !it->second || currentTrackedAssets.count(key)) continue;
        releaseGraphic(key, it->second);
    }

    for (const std::string& key : keysOf(currentTrackedSounds)) {
        if (contains(localTrackedAssets, key) || contains(dumpExclusions, key)) continue;
        platform::assets::removeSound(key);
        currentTrackedSounds.erase(key);
    }
    // Must follow the sound loop, which still needs the old list. From here the list collects what
    // the next screen uses.
    localTrackedAssets.clear();

    // The songs library's decoded tracks go with the previous screen.
    for (const std::string& id : platform::assets::list()) {
        // Matches ids that start with "songs"; the word further along an id does not count.
        if (id.rfind("songs", 0) != 0) continue;
        platform::assets::removeBitmap(id);
        platform::assets::removeSound(id);
    }
}

// Meant to run after a screen has loaded its assets. Right after clearStoredMemory the list of
// used names is empty, and each tracked graphic that is not excluded would be destroyed, even one
// still to be drawn.
void Paths::clearUnusedMemory() {
    for (const std::string& key : keysOf(currentTrackedAssets)) {
        if (contains(localTrackedAssets, key) || contains(dumpExclusions, key)) continue;
        GraphicRef graphic = currentTrackedAssets[key];
        // Null entries are passed over and stay in the map; returnGraphic treats them as not
        // loaded.
        if (!graphic) continue;
        releaseGraphic(key, graphic);
        currentTrackedAssets.erase(key);
    }
    // Memory is reference counted: what was released above is already freed.
}

rt::Ref<rt::Map> Paths::get_currentTrackedAssets() { return scriptView(currentTrackedAssets); }
rt::Ref<rt::Map> Paths::get_currentTrackedSounds() { return scriptView(currentTrackedSounds); }

// Gives scripts the path builders, loaders and clearing methods by name. The values in braces are
// defaults for the last parameters of a method, so getPath needs a file and a type but may go
// without a library.
PX_REGISTER(Paths, "Paths") {
    using P = Paths;
    const rt::Dynamic null;
    r.staticOnly();
    r.staticField("SOUND_EXT", &P::SOUND_EXT);
    r.staticField("VIDEO_EXT", &P::VIDEO_EXT);
    r.staticField("ignoreModFolders", &P::ignoreModFolders);
    r.staticField("currentModDirectory", &P::currentModDirectory);
    r.staticField("currentLevel", &P::currentLevel);
    r.staticField("dumpExclusions", &P::dumpExclusions);
    r.staticField("localTrackedAssets", &P::localTrackedAssets);
    // Registered as properties with a getter and no setter, so a script that reads these maps gets
    // the copy scriptView makes.
    r.staticProperty("currentTrackedAssets", &P::get_currentTrackedAssets);
    r.staticProperty("currentTrackedSounds", &P::get_currentTrackedSounds);

    r.staticMethod("getPreloadPath", &P::getPreloadPath, {null});
    r.staticMethod("getLibraryPathForce", &P::getLibraryPathForce);
    r.staticMethod("getLibraryPath", &P::getLibraryPath, {rt::Dynamic(std::string("preload"))});
    r.staticMethod("getPath", &P::getPath, {null});
    r.staticMethod("file", &P::file, {rt::Dynamic(std::string("TEXT")), null});
    r.staticMethod("txt", &P::txt, {null});
    r.staticMethod("xml", &P::xml, {null});
    r.staticMethod("json", &P::json, {null});
    r.staticMethod("lua", &P::lua, {null});
    r.staticMethod("shaderFragment", &P::shaderFragment, {null});
    r.staticMethod("shaderVertex", &P::shaderVertex, {null});
    r.staticMethod("video", &P::video);
    r.staticMethod("font", &P::font);
    r.staticMethod("image", &P::image, {null});
    r.staticMethod("sound", &P::sound, {null});
    r.staticMethod("soundRandom", &P::soundRandom, {null});
    r.staticMethod("music", &P::music, {null});
    r.staticMethod("inst", &P::inst);
    r.staticMethod("voices", &P::voices);
    r.staticMethod("getTextFromFile", &P::getTextFromFile, {rt::Dynamic(false)});
    // The two defaults belong to the third and fourth parameters; key and type have to be given.
    r.staticMethod("fileExists", &P::fileExists, {rt::Dynamic(false), null});
    r.staticMethod("getSparrowAtlas", &P::getSparrowAtlas, {null});
    r.staticMethod("getPackerAtlas", &P::getPackerAtlas, {null});
    r.staticMethod("formatToSongPath", &P::formatToSongPath);
    r.staticMethod("setCurrentLevel", &P::setCurrentLevel);
    r.staticMethod("mods", &P::mods, {null});
    r.staticMethod("modFolders", &P::modFolders);
    r.staticMethod("modsFont", &P::modsFont);
    r.staticMethod("modsJson", &P::modsJson);
    r.staticMethod("modsVideo", &P::modsVideo);
    r.staticMethod("modsSounds", &P::modsSounds);
    r.staticMethod("modsImages", &P::modsImages);
    r.staticMethod("modsXml", &P::modsXml);
    r.staticMethod("modsTxt", &P::modsTxt);
    r.staticMethod("modsShaderFragment", &P::modsShaderFragment, {null});
    r.staticMethod("modsShaderVertex", &P::modsShaderVertex, {null});
    r.staticMethod("modsAchievements", &P::modsAchievements);
    r.staticMethod("getModDirectories", &P::getModDirectories);
    r.staticMethod("returnGraphic", &P::returnGraphic, {null});
    r.staticMethod("returnSound", &P::returnSound, {null});
    r.staticMethod("excludeAsset", &P::excludeAsset);
    r.staticMethod("clearStoredMemory", &P::clearStoredMemory, {rt::Dynamic(false)});
    r.staticMethod("clearUnusedMemory", &P::clearUnusedMemory);
}
