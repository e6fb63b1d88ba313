/*
 * Checks how keys become paths, which of several candidate files wins, and how loaded graphics and
 * sounds are cached, tracked and released. The state under test is static, so the fixture resets
 * it before and after each test and swaps the registered asset libraries for an empty set. A test
 * typically writes small files below the temporary working folder, registers the ones a library
 * should know, sets the level or mod folder, and then compares what comes back. Pixel colours tell
 * which of two files with the same name was loaded.
 */
#include "source/Paths.h"

#include "GameFolder.h"
#include "GeneratedContent.h"

#include "runtime/Reflect.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/SpriteFixture.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/tile/PxDrawQuadsItem.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Files.h"
#include "platform/assets/PngEncoder.h"
#include "platform/assets/Resources.h"
#include "platform/audio/EngineSounds.h"
#include "platform/audio/Sound.h"
#include "runtime/Trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace pathstest {

namespace fs = std::filesystem;

namespace {

// Shared by the whole file because the sink is a plain function that can carry no state. The lines
// are copied into strings, so they outlast the view passed in, and SetUp empties the list.
std::vector<std::string> g_traces;
void captureTrace(std::string_view line) { g_traces.emplace_back(line); }

// Relative paths land in the test's working folder. The stream is a temporary, so the file is
// flushed and closed when the statement ends and can be read at once.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
void writeText(const std::string& path, const std::string& text) {
    writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}
// One colour fills the image, so reading pixel (0, 0) is enough to recognise the file.
void writePng(const std::string& path, uint32_t color, uint32_t w = 4, uint32_t h = 4) {
    std::vector<uint32_t> pixels(w * h, color);
    writeFile(path, platform::png::encode(w, h, pixels.data()));
}
void writeOgg(const std::string& path) { writeFile(path, platform::resourceBytes(platform::engine_sounds::kBeepResource)); }

// A game folder in a temporary directory, made the working folder, with
// the four libraries a running game registers: "default" (assets/), the
// level library "week1", "shared" and "songs".
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_.setUp();
        // The test's own name goes into the folder name, which keeps the folders of different
        // tests apart.
        folder_.emplace(std::string("tamblo_paths_") +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The libraries must be fetched before the clear below. A name without a library is stored
        // as null, and TearDown skips it.
        for (const char* name : {"default", "week1", "week2", "shared", "songs"})
            saved_.emplace_back(name, platform::assets::getLibrary(name));
        platform::assets::clearLibraries();
        resetPaths();
        rt::setTraceSink(captureTrace);
        g_traces.clear();
    }
    // Undoes SetUp from the inside out. The libraries are cleared before the old ones return, so
    // one that a test registered under a previously unused name does not stay behind.
    void TearDown() override {
        rt::setTraceSink(nullptr);
        resetPaths();
        platform::assets::clearLibraries();
        for (auto& [name, lib] : saved_)
            if (lib) platform::assets::registerLibrary(name, lib);
        folder_.reset();
        world_.tearDown();
    }
    static void resetPaths() { contenttest::ContentWorld::resetPaths(); }
    // Registers a library whose ids are the given files (paths from the
    // game folder), each typed by its extension.
    static void library(const std::string& name, const std::vector<std::string>& files) {
        platform::Manifest manifest{name, {}};
        for (const std::string& f : files) {
            // The type decides lookups later: "x.json" becomes TEXT, so asking for it as an IMAGE
            // misses.
            std::string type = f.ends_with(".png") ? "IMAGE" : f.ends_with(".ogg") ? "SOUND" : "TEXT";
            // The same string serves as the id and as the file path, which the "./" root resolves
            // from the working folder.
            manifest.assets.push_back({f, type, f, ""});
        }
        platform::assets::registerLibrary(name, std::make_shared<platform::AssetLibrary>(manifest, "./"));
    }

    pixietest::SpriteWorld world_;
    std::optional<contenttest::GameFolder> folder_;
    std::vector<std::pair<std::string, std::shared_ptr<platform::AssetLibrary>>> saved_;
};

// No library is registered here, so these results come from the rules for building strings alone.
// A library named outright is used without checking that it has the file: "shared" gives
// "shared:assets/shared/data/x.json". "default" adds no prefix.
TEST_F(PathsTest, PathStringsWithoutLevel) {
    using P = Paths;
    const std::nullopt_t null = std::nullopt;
    struct Case {
        std::string got, want;
    } cases[] = {
        {P::getPreloadPath("images/bg.png"), "assets/images/bg.png"},
        {P::getPreloadPath(null), "assets/"},
        {P::getLibraryPathForce("images/bg.png", "week2"), "week2:assets/week2/images/bg.png"},
        {P::getLibraryPath("images/bg.png", "default"), "assets/images/bg.png"},
        {P::getLibraryPath("images/bg.png", null), "assets/images/bg.png"},
        {P::getLibraryPath("images/bg.png", "week2"), "week2:assets/week2/images/bg.png"},
        {P::getPath("data/x.json", "TEXT"), "assets/data/x.json"},
        {P::getPath("data/x.json", "TEXT", "shared"), "shared:assets/shared/data/x.json"},
        {P::file("data/x.json"), "assets/data/x.json"},
        {P::txt("introText"), "assets/data/introText.txt"},
        {P::xml("a"), "assets/data/a.xml"},
        {P::json("a", "week3"), "week3:assets/week3/data/a.json"},
        {P::lua("scripts/s"), "assets/scripts/s.lua"},
        {P::shaderFragment("glow"), "assets/shaders/glow.frag"},
        {P::shaderVertex("glow"), "assets/shaders/glow.vert"},
        {P::video("intro"), "assets/videos/intro.mp4"},
        {P::font("vcr.ttf"), "assets/fonts/vcr.ttf"},
        {P::formatToSongPath("Tea Time"), "tea-time"},
        {P::formatToSongPath("Dad Battle"), "dad-battle"},
        {P::mods(null), "mods/"},
        {P::modsImages("a"), "mods/images/a.png"},
        {P::modsSounds("music", "m"), "mods/music/m.ogg"},
        {P::modsAchievements("x"), "mods/achievements/x.json"},
        // A missing key is written "null", as scripts see it.
        {P::xml(null), "assets/data/null.xml"},
        {P::modsXml(null), "mods/images/null.xml"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);

    // The setter lowers the case, while the tests below that assign currentLevel directly must
    // write it in lower case themselves.
    Paths::setCurrentLevel("WEEK2");
    EXPECT_EQ(Paths::currentLevel, "week2");
}

// x.json is in both libraries, y.json in shared alone and z.json in neither, so the three lookups
// stop at the level, at shared and at the plain assets path. That last path is returned without a
// check that the file exists.
TEST_F(PathsTest, LevelThenSharedThenAssets) {
    library("week2", {"assets/week2/data/x.json"});
    library("shared", {"assets/shared/data/x.json", "assets/shared/data/y.json"});

    Paths::currentLevel = "week2";
    EXPECT_EQ(Paths::getPath("data/x.json", "TEXT"), "week2:assets/week2/data/x.json");
    EXPECT_EQ(Paths::getPath("data/y.json", "TEXT"), "shared:assets/shared/data/y.json");
    EXPECT_EQ(Paths::getPath("data/z.json", "TEXT"), "assets/data/z.json");
    // The type must match: a text asset is no image.
    EXPECT_EQ(Paths::getPath("data/x.json", "IMAGE"), "assets/data/x.json");
    // Without a type, the id alone decides, so the level's text asset is found again.
    EXPECT_EQ(Paths::getPath("data/x.json", std::nullopt), "week2:assets/week2/data/x.json");

    Paths::currentLevel = "shared";
    EXPECT_EQ(Paths::getPath("data/x.json", "TEXT"), "shared:assets/shared/data/x.json");
    // With no level set, shared is not searched either: it still lists x.json, yet the result is
    // the plain assets path.
    Paths::currentLevel.reset();
    EXPECT_EQ(Paths::getPath("data/x.json", "TEXT"), "assets/data/x.json");
}

// A file in the current mod's folder wins over the one directly under mods. If the mod lacks it,
// the plain mods path comes back even when nothing is there, as with b.png.
TEST_F(PathsTest, ModFoldersAndTexts) {
    writeText("mods/mymod/images/a.png", "x");
    writeText("mods/data/top.txt", "top");
    writeText("mods/mymod/data/top.txt", "mine");
    writeText("assets/data/intro.txt", "from assets");
    writeText("mods/videos/intro.mp4", "v");

    EXPECT_EQ(Paths::modFolders("images/a.png"), "mods/images/a.png");
    Paths::currentModDirectory = "mymod";
    EXPECT_EQ(Paths::modFolders("images/a.png"), "mods/mymod/images/a.png");
    EXPECT_EQ(Paths::modFolders("images/b.png"), "mods/images/b.png");
    EXPECT_EQ(Paths::video("intro"), "mods/videos/intro.mp4");

    EXPECT_EQ(Paths::getTextFromFile("data/top.txt"), "mine");
    // The flag leaves the mods out, and top.txt exists nowhere else, so there is no text to
    // return.
    EXPECT_EQ(Paths::getTextFromFile("data/top.txt", true), std::nullopt);
    EXPECT_EQ(Paths::getTextFromFile("data/intro.txt"), "from assets");
    EXPECT_EQ(Paths::getTextFromFile("data/none.txt"), std::nullopt);

    // fileExists looks into the mods whatever its flag says.
    EXPECT_TRUE(Paths::fileExists("data/top.txt", "TEXT", true));
    EXPECT_FALSE(Paths::fileExists("data/none.txt", "TEXT"));
    // reg.txt is never written to disk; being listed in the library is enough for fileExists.
    library("default", {"assets/data/reg.txt"});
    EXPECT_TRUE(Paths::fileExists("data/reg.txt", "TEXT"));
}

// The files are really created outside the game folder, so an empty result shows that the path was
// refused and not that the file was absent. The mod folder "../../mods/x" would turn a.png into
// "mods/../../mods/x/images/a.png", which is the file written at "../mods/x"; the lookup falls
// back to the plain mods path instead.
TEST_F(PathsTest, KeysNeverLeaveTheGameFolders) {
    writeText("../secret.txt", "secret");
    writeText("../mods/x/images/a.png", "x");
    writeText("mods/images/a.png", "x");
    Paths::currentModDirectory = "../../mods/x";
    EXPECT_EQ(Paths::modFolders("images/a.png"), "mods/images/a.png");
    Paths::currentModDirectory.clear();
    // Seen from assets/, the first key climbs two folders to the secret file, and the third does
    // the same after stepping into "a" and out again. The second climbs one folder and stops at
    // the game folder.
    for (const char* key : {"../../secret.txt", "../secret.txt", "a/../../../secret.txt"}) {
        EXPECT_EQ(Paths::getTextFromFile(key), std::nullopt) << key;
        EXPECT_FALSE(Paths::fileExists(key, "TEXT")) << key;
    }
    writeOgg("../x.ogg");
    EXPECT_EQ(Paths::returnSound("..", "../x"), nullptr);

    // A level named by an absolute path makes the library paths absolute.
    const std::string level = (folder_->root() / "lvl").string();
    // The text is put at the exact path the lookup would build, with the colon as part of a folder
    // name, so a lookup that followed it would find "secret".
    writeText(level + ":assets/" + level + "/data/s.txt", "secret");
    Paths::currentLevel = level;
    EXPECT_EQ(Paths::getTextFromFile("data/s.txt"), std::nullopt);
}

// Folders with content names such as images, songs and achievements are not mods, and neither is a
// plain file. The result is sorted because directory listings have no fixed order.
TEST_F(PathsTest, ModDirectories) {
    EXPECT_TRUE(Paths::getModDirectories().empty());
    for (const char* dir : {"mods/images", "mods/songs", "mods/mymod", "mods/other", "mods/achievements"})
        fs::create_directories(dir);
    writeText("mods/readme.txt", "plain file");
    auto dirs = Paths::getModDirectories();
    std::sort(dirs.begin(), dirs.end());
    EXPECT_EQ(dirs, (std::vector<std::string>{"mymod", "other"}));
}

TEST_F(PathsTest, GraphicsAreCachedAndTracked) {
    writePng("assets/images/menuBG.png", 0xFFFF0000);
    library("default", {"assets/images/menuBG.png"});

    auto first = Paths::returnGraphic("menuBG");
    auto second = Paths::image("menuBG");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    // Two requests leave one entry, and its text is the same path that serves as the key in the
    // bitmap cache.
    EXPECT_EQ(Paths::localTrackedAssets, (std::vector<std::string>{"assets/images/menuBG.png"}));
    EXPECT_EQ(PxG::bitmap->get("assets/images/menuBG.png"), first.get());

    // A mod image wins and is cached under its disk path.
    writePng("mods/mymod/images/menuBG.png", 0xFF00FF00);
    Paths::currentModDirectory = "mymod";
    auto modded = Paths::returnGraphic("menuBG");
    ASSERT_TRUE(modded);
    EXPECT_NE(modded, first);
    EXPECT_EQ(modded->bitmap->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(Paths::localTrackedAssets.back(), "mods/mymod/images/menuBG.png");

    // Cleared so that the count covers the two misses alone. A miss is not remembered, so each
    // request traces again, and neither adds to the tracked list, which keeps its two menuBG
    // paths.
    g_traces.clear();
    EXPECT_EQ(Paths::returnGraphic("missing"), nullptr);
    EXPECT_EQ(Paths::returnGraphic("missing"), nullptr);
    ASSERT_EQ(g_traces.size(), 2u);
    EXPECT_NE(g_traces[0].find("oh no its returning null NOOOO"), std::string::npos);
    EXPECT_EQ(Paths::localTrackedAssets.size(), 2u);
}

// A screen that asks for the same assets again and again (the chart editor
// looks up a skin per note) lists each once; the one asked for last is at
// the back, where the loading screen looks for the sound it just loaded;
// and a record sees what was asked for while it was open, even when the
// list held it already.
TEST_F(PathsTest, TrackedAssetsAreListedOnceWithTheLastUsedAtTheBack) {
    writePng("assets/images/skin.png", 0xFFFF0000);
    writePng("assets/images/splash.png", 0xFF00FF00);
    writeOgg("assets/sounds/hit.ogg");
    library("default", {"assets/images/skin.png", "assets/images/splash.png"});

    std::vector<std::string> recorded;
    for (int note = 0; note < 50; ++note) {
        Paths::TrackedAssetsRecord record;
        Paths::image("skin");
        Paths::image("splash");
        if (note == 0) {
            Paths::TrackedAssetsRecord inner;
            Paths::image("skin");
            EXPECT_EQ(inner.keys(), std::vector<std::string>{"assets/images/skin.png"});
        }
        // Overwritten on each pass, so the check after the loop sees the record of note 49, when
        // both images had long been on the list.
        recorded = record.keys();
    }
    EXPECT_EQ(recorded, (std::vector<std::string>{"assets/images/skin.png", "assets/images/splash.png"}));
    EXPECT_EQ(Paths::localTrackedAssets,
              (std::vector<std::string>{"assets/images/skin.png", "assets/images/splash.png"}));

    // From [skin, splash] the sound is appended, giving [skin, splash, hit]; asking for skin again
    // moves it to the back, giving [splash, hit, skin]. Asking for hit once more moves it without
    // a fourth entry.
    Paths::sound("hit");
    Paths::image("skin");
    EXPECT_EQ(Paths::localTrackedAssets, (std::vector<std::string>{"assets/images/splash.png",
                                                                   "assets/sounds/hit.ogg", "assets/images/skin.png"}));
    Paths::sound("hit");
    EXPECT_EQ(Paths::localTrackedAssets.back(), "assets/sounds/hit.ogg");
    EXPECT_EQ(Paths::localTrackedAssets.size(), 3u);
}

// Building a song's notes remembers which files exist: asked once per path
// while a scope is open, asked again once the last scope closes, so a file
// added or removed meanwhile counts from the next load on.
TEST_F(PathsTest, RememberedFilesLastUntilTheLastScopeCloses) {
    writePng("assets/images/skin.png", 0xFFFF0000);
    library("default", {"assets/images/skin.png"});
    writePng("mods/images/early.png", 0xFF00FF00);
    // Each key is looked up below images/, so a file under mods/images counts without being
    // registered in a library.
    const auto onDisk = [](const char* key) { return Paths::fileExists(std::string("images/") + key, "IMAGE"); };
    const auto skinPixel = [] { return Paths::returnGraphic("skin")->bitmap->getPixel32(0, 0); };
    {
        // These first questions fix the answers for the scope: early.png exists, late.png does
        // not, and skin.png has no mod version, so the red one from assets is used.
        Paths::RememberFiles outer;
        EXPECT_TRUE(onDisk("early.png")) << "added before the load";
        EXPECT_FALSE(onDisk("late.png"));
        EXPECT_EQ(skinPixel(), 0xFFFF0000u);
        {
            Paths::RememberFiles inner;
            // All three changes contradict a remembered answer. The blue skin would win over the
            // red one if the disk were asked again, since a mod image has its own cache key.
            writePng("mods/images/skin.png", 0xFF0000FF);
            writePng("mods/images/late.png", 0xFF0000FF);
            fs::remove("mods/images/early.png");
            EXPECT_EQ(skinPixel(), 0xFFFF0000u);
            EXPECT_TRUE(onDisk("early.png"));
        }
        EXPECT_FALSE(onDisk("late.png")) << "an inner scope closing forgets nothing";
        // Closing by hand ends the scope before its destructor runs. The second call must change
        // nothing, and neither may the destructor afterwards, or the count of open scopes would go
        // wrong.
        outer.close();
        outer.close();
        EXPECT_TRUE(onDisk("late.png"));
        EXPECT_FALSE(onDisk("early.png"));
    }
    // With no scope open, the lookup finds the mod skin that was written meanwhile.
    EXPECT_EQ(skinPixel(), 0xFF0000FFu);
}

TEST_F(PathsTest, SoundsResolveInSharedLibraryAndMods) {
    writeOgg("assets/shared/sounds/scroll.ogg");
    writeOgg("assets/music/freakyMenu.ogg");
    writeOgg("mods/mymod/sounds/confirm.ogg");
    writeOgg("assets/songs/tea-time/Inst.ogg");
    library("shared", {"assets/shared/sounds/scroll.ogg"});

    // A level has to be set for shared to be searched. No week1 library is registered, so the
    // lookup goes on to shared, and the sound is stored under its path without the "shared:"
    // prefix.
    Paths::currentLevel = "week1";
    auto scroll = Paths::sound("scroll");
    ASSERT_TRUE(scroll);
    EXPECT_TRUE(Paths::currentTrackedSounds.count("assets/shared/sounds/scroll.ogg"));
    EXPECT_EQ(Paths::sound("scroll"), scroll);

    Paths::currentModDirectory = "mymod";
    auto confirm = Paths::sound("confirm");
    ASSERT_TRUE(confirm);
    EXPECT_EQ(Paths::localTrackedAssets.back(), "mods/mymod/sounds/confirm.ogg");

    EXPECT_TRUE(Paths::inst("Tea Time"));
    EXPECT_EQ(Paths::localTrackedAssets.back(), "assets/songs/tea-time/Inst.ogg");
    // A missing file is remembered as null under its path.
    EXPECT_EQ(Paths::voices("Tea Time"), nullptr);
    EXPECT_TRUE(Paths::currentTrackedSounds.count("assets/songs/tea-time/Voices.ogg"));

    Paths::currentLevel.reset();
    EXPECT_TRUE(Paths::music("freakyMenu"));

    // Everything was used since the last release, so the first release
    // keeps it all; then the next screen asks only for the mod sound, and
    // the menu music stays without being asked for.
    Paths::clearStoredMemory();
    EXPECT_TRUE(Paths::localTrackedAssets.empty());
    // The five are scroll, confirm, Inst, the null entry for Voices and freakyMenu. The release
    // also emptied the list of used assets, so the next one judges by what is asked for from here
    // on.
    EXPECT_EQ(Paths::currentTrackedSounds.size(), 5u);
    Paths::sound("confirm");
    Paths::clearStoredMemory();
    // Of the five, confirm was asked for again and the menu music is kept regardless; scroll, Inst
    // and the null Voices entry are dropped.
    EXPECT_EQ(Paths::currentTrackedSounds.size(), 2u);
    EXPECT_TRUE(Paths::currentTrackedSounds.count("mods/mymod/sounds/confirm.ogg"));
    EXPECT_TRUE(Paths::currentTrackedSounds.count("assets/music/freakyMenu.ogg"));
}

// Files exist for 1 to 3 alone, so a number outside the range would fail to load. The second loop
// also looks at the stored keys, where a missing sound would be remembered as null.
TEST_F(PathsTest, SoundRandomStaysInItsRange) {
    for (int i = 1; i <= 3; ++i) writeOgg("assets/sounds/missnote" + std::to_string(i) + ".ogg");
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(Paths::soundRandom("missnote", 1, 3));
    for (const auto& [key, sound] : Paths::currentTrackedSounds)
        EXPECT_TRUE(key == "assets/sounds/missnote1.ogg" || key == "assets/sounds/missnote2.ogg" ||
                    key == "assets/sounds/missnote3.ogg") << key;
}

TEST_F(PathsTest, ExcludeAssetAddsOnce) {
    // The list is static, so it is copied here and put back at the end. The check between is an
    // EXPECT, which lets the test reach that last line even when it fails.
    const auto before = Paths::dumpExclusions;
    Paths::excludeAsset("assets/music/x.ogg");
    Paths::excludeAsset("assets/music/x.ogg");
    EXPECT_EQ(Paths::dumpExclusions.size(), before.size() + 1);
    Paths::dumpExclusions = before;
}

TEST_F(PathsTest, ReleasingFreesTexturesAndLeavesHoldersHarmless) {
    writePng("assets/images/menuBG.png", 0xFFFF0000);
    writePng("assets/images/other.png", 0xFF0000FF);
    library("default", {"assets/images/menuBG.png", "assets/images/other.png"});
    // A null entry stands for a graphic that did not load. Both releases have to pass over it
    // without touching it, and it is still listed at the end.
    Paths::currentTrackedAssets["broken"] = nullptr;

    auto tracked = Paths::returnGraphic("menuBG");
    // Added straight to the bitmap cache, so Paths does not track it; that is what sets it apart
    // from the first graphic in the release below.
    auto direct = PxG::bitmap->add(rt::Dynamic(std::string("assets/images/other.png")));
    ASSERT_TRUE(tracked && direct);
    auto holder = rt::make<PxSprite>(0, 0, rt::Dynamic(tracked));
    PxG::cameras->reset();
    auto camera = PxG::camera;
    // Clearing first drops the quads of earlier draws. Each quad adds six matrix numbers, so 6
    // values mean one quad, and no tile batch at all counts as zero.
    auto queuedQuads = [&] {
        camera->clearDrawStack();
        holder->draw();
        return camera->_headTiles ? camera->_headTiles->transforms.size() / 6 : 0;
    };
    EXPECT_EQ(queuedQuads(), 1u);

    // Stored memory: only what the bitmap cache holds beyond the tracked graphics.
    Paths::clearStoredMemory();
    EXPECT_EQ(direct->bitmap, nullptr);
    EXPECT_EQ(PxG::bitmap->get("assets/images/other.png"), nullptr);
    ASSERT_TRUE(tracked->bitmap);

    // The new screen asked for nothing: the tracked graphic goes too.
    Paths::clearUnusedMemory();
    EXPECT_EQ(tracked->bitmap, nullptr);
    EXPECT_EQ(PxG::bitmap->get("assets/images/menuBG.png"), nullptr);
    ASSERT_EQ(Paths::currentTrackedAssets.size(), 1u);
    EXPECT_TRUE(Paths::currentTrackedAssets.count("broken"));

    // The sprite still holding the freed graphic draws nothing and survives.
    holder->update(0.016);
    EXPECT_EQ(queuedQuads(), 0u);
    EXPECT_TRUE(Paths::image("menuBG")) << "loads afresh after the release";
}

// Each image is 8 by 4 pixels and is cut into two 4 by 4 frames side by side. The first atlas is
// described in XML and registered in a library; the second uses text lines of name, x, y, width
// and height and is found in mods without registration.
TEST_F(PathsTest, AtlasesFromLibraryAndMods) {
    writePng("assets/images/dancer.png", 0xFFFF0000, 8, 4);
    writeText("assets/images/dancer.xml",
              "<TextureAtlas imagePath=\"dancer.png\"><SubTexture name=\"idle0000\" x=\"0\" y=\"0\" width=\"4\" "
              "height=\"4\"/><SubTexture name=\"idle0001\" x=\"4\" y=\"0\" width=\"4\" height=\"4\"/></TextureAtlas>");
    library("default", {"assets/images/dancer.png", "assets/images/dancer.xml"});
    auto sparrow = Paths::getSparrowAtlas("dancer");
    ASSERT_TRUE(sparrow);
    EXPECT_EQ(sparrow->get_numFrames(), 2);

    writePng("mods/images/boxes.png", 0xFF00FF00, 8, 4);
    writeText("mods/images/boxes.txt", "a = 0 0 4 4\nb = 4 0 4 4\n");
    auto packer = Paths::getPackerAtlas("boxes");
    ASSERT_TRUE(packer);
    EXPECT_EQ(packer->get_numFrames(), 2);

    EXPECT_EQ(Paths::getSparrowAtlas("nothing"), nullptr);
}

} // namespace

namespace {

TEST_F(PathsTest, ScriptsReachPathsByName) {
    using D = rt::Dynamic;
    const D paths = D::fromClass(rt::findClass("Paths"));
    // The arguments are taken by value, so the vector stays alive until the call returns; rt::Args
    // is given just its pointer and size.
    auto call = [](const D& target, const char* name, std::vector<D> args) {
        return rt::callMethod(target, name, rt::Args(args.data(), args.size()));
    };
    EXPECT_EQ(call(paths, "getPath", {D(std::string("data/x.json")), D(std::string("TEXT"))}).toString(),
              "assets/data/x.json");
    EXPECT_EQ(call(paths, "txt", {D()}).toString(), "assets/data/null.txt");
    // The library argument is left out, and the call acts as it does with no library: the plain
    // assets path.
    EXPECT_EQ(call(paths, "getLibraryPath", {D(std::string("a.png"))}).toString(), "assets/a.png");
    call(paths, "clearStoredMemory", {});
    // Setting the static by name changes the same C++ variable the other tests use. In the other
    // direction, an optional without a value reads as null.
    EXPECT_TRUE(rt::setStatic(*rt::findClass("Paths"), "currentModDirectory", D(std::string("mymod"))));
    EXPECT_EQ(Paths::currentModDirectory, "mymod");
    EXPECT_TRUE(rt::getStatic(*rt::findClass("Paths"), "currentLevel").isNull());

    const D util = D::fromClass(rt::findClass("CoolUtil"));
    // Index 7 yields no difficulty name, and the null is written out as text behind the dash.
    EXPECT_EQ(call(util, "getDifficultyFilePath", {D(7)}).toString(), "-null");
}

} // namespace

} // namespace pathstest
