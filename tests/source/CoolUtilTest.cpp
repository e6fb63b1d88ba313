/*
 * Checks the CoolUtil helpers group by group: difficulty names, text lines, number ranges, the
 * dominant colour of a sprite, links and sounds loaded ahead. The helpers lean on program-wide
 * state, such as the difficulty list, the spawner and the default asset library. What a test
 * replaces there is put back or taken out in the fixture's teardown or at the test's own end.
 * Links go to a recorder, so no browser starts.
 */
#include "source/CoolUtil.h"

#include "GameFolder.h"

#include "pixie/PxSprite.h"
#include "pixie/SpriteFixture.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Files.h"
#include "platform/assets/Resources.h"
#include "platform/audio/EngineSounds.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/system/Url.h"
#include "source/PlayState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Keeps the static difficulty list and index over each test, so a test may overwrite both.
class CoolUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDifficulties_ = CoolUtil::difficulties;
        savedIndex_ = PlayState::storyDifficulty;
    }
    void TearDown() override {
        CoolUtil::difficulties = savedDifficulties_;
        PlayState::storyDifficulty = savedIndex_;
    }
    Lines savedDifficulties_;
    int32_t savedIndex_ = 0;
};

TEST_F(CoolUtilTest, DifficultySuffixes) {
    CoolUtil::difficulties = {"Easy", "Normal", "Hard", "Very Hard"};
    // The suffix is a dash and the name in lower case, with dashes for spaces: "Very Hard" gives
    // -very-hard. Normal has none, and an index outside the list, 7 or -1, gives -null.
    struct Case {
        std::optional<int32_t> index;
        const char* suffix;
    } cases[] = {{0, "-easy"}, {1, ""}, {2, "-hard"}, {3, "-very-hard"}, {7, "-null"}, {-1, "-null"}};
    for (const auto& c : cases) EXPECT_EQ(CoolUtil::getDifficultyFilePath(c.index), c.suffix) << c.suffix;

    // Without an argument the current story difficulty decides. Out of range, the display name is
    // empty, unlike the -null of the file suffix.
    PlayState::storyDifficulty = 2;
    EXPECT_EQ(CoolUtil::getDifficultyFilePath(), "-hard");
    EXPECT_EQ(CoolUtil::difficultyString(), "HARD");
    PlayState::storyDifficulty = 9;
    EXPECT_EQ(CoolUtil::difficultyString(), "");
}

TEST_F(CoolUtilTest, TrimmedLines) {
    // A final line break adds no row, but a blank line inside stays: "a\n\n b \n" gives three
    // rows. Empty text still gives one empty row, whereas a missing file gives none.
    struct Case {
        const char* text;
        Lines lines;
    } cases[] = {
        {"  first\n\t second\r\n\n", {"first", "second"}},
        {"a\n\n b \n", {"a", "", "b"}},
        {"", {""}},
        {"\v\f x \r", {"x"}},
    };
    for (const auto& c : cases) EXPECT_EQ(CoolUtil::listFromString(c.text), c.lines) << c.text;

    // Paths are relative to the game folder, the working folder.
    const contenttest::GameFolder folder("coolutil");
    std::filesystem::create_directories("data");
    ASSERT_TRUE(platform::files::writeAtomic("data/lines.txt", std::string("  one\n  two\n\n")));
    // This file must really exist, or the empty results below would only show that a missing file
    // has no lines.
    ASSERT_TRUE(platform::files::writeAtomic("../coolutil_outside.txt", std::string("secret")));
    EXPECT_EQ(CoolUtil::coolTextFile("data/lines.txt"), (Lines{"one", "two"}));
    // Scripts reach this too: nothing outside the game folder is read.
    for (const std::string& outside : {(folder.root() / "game/data/lines.txt").string(),
                                       std::string("../coolutil_outside.txt"),
                                       std::string("data/../../coolutil_outside.txt")})
        EXPECT_TRUE(CoolUtil::coolTextFile(outside).empty()) << outside;
    platform::files::remove("data/lines.txt");
    EXPECT_TRUE(CoolUtil::coolTextFile("data/lines.txt").empty());
}

TEST_F(CoolUtilTest, BoundsAndRanges) {
    EXPECT_EQ(CoolUtil::boundTo(5, 0, 3), 3);
    EXPECT_EQ(CoolUtil::boundTo(-1, 0, 3), 0);
    EXPECT_EQ(CoolUtil::boundTo(2, 0, 3), 2);
    // The upper end comes first and is left out: (4, 2) gives 2 and 3. A start above the end gives
    // an empty list.
    EXPECT_EQ(CoolUtil::numberArray(4), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(CoolUtil::numberArray(4, 2), (std::vector<int32_t>{2, 3}));
    EXPECT_TRUE(CoolUtil::numberArray(2, 4).empty());
}

class CoolUtilSpriteTest : public CoolUtilTest {
protected:
    void SetUp() override {
        CoolUtilTest::SetUp();
        world_.setUp();
    }
    void TearDown() override {
        world_.tearDown();
        CoolUtilTest::TearDown();
    }
    // A sprite whose frame is w × h over a bitmap painted pixel by pixel.
    static rt::Ref<PxSprite> sprite(int w, int h, const std::vector<uint32_t>& pixels) {
        // The bitmap starts as all zero, so a list shorter than w × h leaves the rest empty.
        // Pixels fill row by row: with w 6, pixel 7 lands at x 1, y 1.
        auto bitmap = rt::make<platform::BitmapData>(w, h, true, 0);
        for (int i = 0; i < static_cast<int>(pixels.size()); ++i) bitmap->setPixel32(i % w, i / w, pixels[i]);
        auto s = rt::make<PxSprite>();
        s->loadGraphic(rt::Dynamic(bitmap));
        return s;
    }
    pixietest::SpriteWorld world_;
};

TEST_F(CoolUtilSpriteTest, DominantColourIgnoresBlackAndEmpty) {
    const uint32_t red = 0xFFFF0000, blue = 0xFF0000FF, black = 0xFF000000;
    // 10 red, 11 blue and 15 black fill the 36 pixels: black is the most frequent, yet blue must
    // win.
    std::vector<uint32_t> pixels(10, red);
    pixels.insert(pixels.end(), 11, blue);
    pixels.insert(pixels.end(), 15, black);
    EXPECT_EQ(CoolUtil::dominantColor(sprite(6, 6, pixels)), blue);

    // A tie goes to one of the tied colours, never to black.
    std::vector<uint32_t> tie(10, red);
    tie.insert(tie.end(), 10, blue);
    tie.insert(tie.end(), 3, black);
    const uint32_t winner = CoolUtil::dominantColor(sprite(5, 5, tie));
    EXPECT_TRUE(winner == red || winner == blue);

    // With no colour to count, the answer is opaque black: for an empty picture, an all-black one
    // and no sprite.
    EXPECT_EQ(CoolUtil::dominantColor(sprite(4, 4, {})), black);
    EXPECT_EQ(CoolUtil::dominantColor(sprite(2, 2, {black, black})), black);
    // Invisible but coloured pixels still count.
    EXPECT_EQ(CoolUtil::dominantColor(sprite(2, 2, {0x00FF0000})), 0x00FF0000u);
    EXPECT_EQ(CoolUtil::dominantColor(nullptr), black);
}

std::vector<std::vector<std::string>> g_spawned;

TEST_F(CoolUtilTest, BrowserLoadAddsTheSchemeAndNeverUsesAShell) {
    platform::setSpawner([](const std::vector<std::string>& argv) {
        g_spawned.push_back(argv);
        return true;
    });
    struct Case {
        const char* site;
        const char* opened;  // null: refused
    } cases[] = {
        {"example.org/page", "http://example.org/page"},
        {"https://example.org", "https://example.org"},
        {"http://example.org", "http://example.org"},
        {"HTTPS://example.org", "http://HTTPS://example.org"},
        {"x.org/$(rm -rf ~);'\"", "http://x.org/$(rm -rf ~);'\""},
    };
    for (const auto& c : cases) {
        g_spawned.clear();
        CoolUtil::browserLoad(c.site);
        ASSERT_EQ(g_spawned.size(), 1u) << c.site;
        EXPECT_EQ(g_spawned[0].back(), c.opened);
        EXPECT_EQ(g_spawned[0].size(), 2u) << "the address is one argument";
    }
    platform::setSpawner(nullptr);
}

TEST_F(CoolUtilTest, PrecacheSoundFileLoadsOnlyRegisteredSounds) {
    auto saved = platform::assets::getLibrary("default");
    // Both ids point at the same resource, so only the declared type can keep notes.txt from
    // loading.
    platform::Manifest manifest{"default",
                                {{"beep.ogg", "SOUND", "", platform::engine_sounds::kBeepResource},
                                 {"notes.txt", "TEXT", "", platform::engine_sounds::kBeepResource}}};
    auto lib = std::make_shared<platform::AssetLibrary>(manifest, "./");
    platform::assets::registerLibrary("default", lib);

    CoolUtil::precacheSoundFile(rt::Dynamic(std::string("notes.txt")));
    CoolUtil::precacheSoundFile(rt::Dynamic(std::string("missing.ogg")));
    CoolUtil::precacheSoundFile(rt::Dynamic());
    // removeSound tells whether a sound was cached, so false shows that the text asset was passed
    // over.
    EXPECT_FALSE(lib->removeSound("notes.txt"));
    CoolUtil::precacheSoundFile(rt::Dynamic(std::string("beep.ogg")));
    EXPECT_TRUE(lib->removeSound("beep.ogg")) << "kept in the registry's cache";

    // The registry outlives the test, so the earlier default goes back, or the id is freed if
    // there was none.
    if (saved) platform::assets::registerLibrary("default", saved);
    else platform::assets::unregisterLibrary("default");
}

} // namespace
