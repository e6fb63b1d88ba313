#pragma once
// Where every asset lives: the current mod's folder, then the top of
// "mods/", then the current level's and the shared asset library, then
// "assets/". Images and sounds loaded here are cached by path and released
// between screens by clearStoredMemory / clearUnusedMemory.
//
// Texts that may be null (a library, the current level, a key from a
// script) are optionals; a null joined into a path is written "null".
//
// Paths built from mod or script keys never leave the game folder: a key,
// mod folder or level name with a ".." part, or one that makes the path
// absolute, is never found on disk.
#include "runtime/Reflect.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {
class Sound;
}
class PxGraphic;
class PxAtlasFrames;

class Paths : public rt::Object {
    PX_CLASS(Paths, rt::Object)
public:
    using Text = std::optional<std::string>;
    using GraphicRef = rt::Ref<PxGraphic>;
    using SoundRef = rt::Ref<platform::Sound>;

    static std::string SOUND_EXT;
    static std::string VIDEO_EXT;
    static std::vector<std::string> ignoreModFolders;
    static std::string currentModDirectory;
    static Text currentLevel;

    static std::vector<std::string> dumpExclusions;
    // The assets the current screen used (kept when memory is cleared),
    // each once, the one used last at the back.
    static std::vector<std::string> localTrackedAssets;
    static std::unordered_map<std::string, GraphicRef> currentTrackedAssets;
    static std::unordered_map<std::string, SoundRef> currentTrackedSounds;

    // --- path builders ---------------------------------------------------------
    static std::string getPreloadPath(const Text& file = std::nullopt);
    static std::string getLibraryPathForce(const Text& file, const Text& library);
    static std::string getLibraryPath(const Text& file, const Text& library = std::string("preload"));
    static std::string getPath(const Text& file, const Text& type, const Text& library = std::nullopt);
    static std::string file(const Text& file, const Text& type = std::string("TEXT"), const Text& library = std::nullopt);
    static std::string txt(const Text& key, const Text& library = std::nullopt);
    static std::string xml(const Text& key, const Text& library = std::nullopt);
    static std::string json(const Text& key, const Text& library = std::nullopt);
    static std::string lua(const Text& key, const Text& library = std::nullopt);
    static std::string shaderFragment(const Text& key, const Text& library = std::nullopt);
    static std::string shaderVertex(const Text& key, const Text& library = std::nullopt);
    static std::string video(const Text& key);
    static std::string font(const Text& key);
    static std::string formatToSongPath(const Text& path);
    // The one check for a key made from mod, chart or script text (a song,
    // chart, stage or script name) before it is looked up under "mods/" and
    // "assets/": true for a relative key without a ".." part, so sub-folders
    // work and nothing outside the game folders is reached. A refused key is
    // traced with `user` (who asked) and the caller treats it as missing.
    static bool keyStaysInside(const std::string& key, std::string_view user);
    // The file a script key names (a path below the mod or assets folder,
    // from chart, script or mod text): the current mod's, else the shared
    // mod folder's, else the game's own; "" when none exists or the key
    // leaves those folders. Every script path goes through here.
    static std::string findScriptFile(const std::string& key);
    static void setCurrentLevel(const Text& name);

    // --- mods ------------------------------------------------------------------------
    static std::string mods(const Text& key = std::nullopt);
    static std::string modFolders(const Text& key);
    static std::string modsFont(const Text& key);
    static std::string modsJson(const Text& key);
    static std::string modsVideo(const Text& key);
    static std::string modsSounds(const Text& path, const Text& key);
    static std::string modsImages(const Text& key);
    static std::string modsXml(const Text& key);
    static std::string modsTxt(const Text& key);
    static std::string modsShaderFragment(const Text& key, const Text& library = std::nullopt);
    static std::string modsShaderVertex(const Text& key, const Text& library = std::nullopt);
    static std::string modsAchievements(const Text& key);
    static std::vector<std::string> getModDirectories();

    // --- reading ---------------------------------------------------------------------
    static Text getTextFromFile(const Text& key, bool ignoreMods = false);
    static bool fileExists(const Text& key, const Text& type, bool ignoreMods = false,
                           const Text& library = std::nullopt);

    // While one is open, whether a file exists on disk is asked once per
    // path and remembered: a chart's thousands of notes look up the same
    // skin files. Open one only around work that runs no scripts (building
    // a song's notes); a file added or removed meanwhile is seen once the
    // last one closes, so the next load finds it as before. Nested ones
    // share what is remembered.
    class RememberFiles {
    public:
        RememberFiles();
        ~RememberFiles() { close(); }
        RememberFiles(const RememberFiles&) = delete;
        RememberFiles& operator=(const RememberFiles&) = delete;
        // Ends this one early (the last to close forgets); again does nothing.
        void close();

    private:
        bool open_ = true;
    };

    // --- loading through the caches -------------------------------------------------
    static GraphicRef image(const Text& key, const Text& library = std::nullopt);
    static SoundRef sound(const Text& key, const Text& library = std::nullopt);
    static SoundRef soundRandom(const Text& key, int32_t min, int32_t max, const Text& library = std::nullopt);
    static SoundRef music(const Text& key, const Text& library = std::nullopt);
    static SoundRef inst(const Text& song);
    static SoundRef voices(const Text& song);
    static rt::Ref<PxAtlasFrames> getSparrowAtlas(const Text& key, const Text& library = std::nullopt);
    static rt::Ref<PxAtlasFrames> getPackerAtlas(const Text& key, const Text& library = std::nullopt);

    static GraphicRef returnGraphic(const Text& key, const Text& library = std::nullopt);
    static SoundRef returnSound(const Text& path, const Text& key, const Text& library = std::nullopt);
    // Has the sound returnSound would load for (path, key) read ahead on a
    // worker (a screen about to be made); nothing when its file lies outside
    // the game's folders.
    static void prepareSound(const Text& path, const Text& key, const Text& library = std::nullopt);
    static void excludeAsset(const std::string& key);
    // Marks an asset used by the current screen: added to
    // localTrackedAssets, or moved to its back when it is there already.
    static void trackAsset(const std::string& key);
    // While one is open, the keys trackAsset is given, in order, each once:
    // for callers that keep what a load used and mark it again when they
    // answer from what they kept. Nested ones each see every key.
    class TrackedAssetsRecord {
    public:
        TrackedAssetsRecord();
        ~TrackedAssetsRecord();
        TrackedAssetsRecord(const TrackedAssetsRecord&) = delete;
        TrackedAssetsRecord& operator=(const TrackedAssetsRecord&) = delete;
        const std::vector<std::string>& keys() const { return keys_; }

    private:
        friend class Paths;
        std::vector<std::string> keys_;
        TrackedAssetsRecord* outer_;
    };
    // The argument is accepted for callers that pass one; it changes nothing.
    static void clearStoredMemory(bool cleanUnused = false);
    static void clearUnusedMemory();

    // Script views of the two caches (copies).
    static rt::Ref<rt::Map> get_currentTrackedAssets();
    static rt::Ref<rt::Map> get_currentTrackedSounds();

private:
    Paths() = default;
};
