// The story menu's pieces on their own: week title items gliding and
// blinking on a hand-set frame time, and menu characters read from files in
// a temporary game folder (mods first, then the assets, then the default
// character's file).
#include "GameFolder.h"
#include "GeneratedContent.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "platform/assets/PngEncoder.h"
#include "source/MenuCharacter.h"
#include "source/MenuItem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// --- week title items -------------------------------------------------------------------------

class MenuItemTest : public contenttest::ContentTest {
protected:
    // The frame time is a global that these tests overwrite, so the value from before the test is
    // put back; otherwise the next test would start with this one's clock.
    void TearDown() override {
        PxG::elapsed = savedElapsed;
        ContentTest::TearDown();
    }
    // The frame time has to be set before the item is made, because the constructor derives
    // fakeFramerate from it: 1/60 gives 6 and 1/240 gives 24, a tenth of the frames per second.
    rt::Ref<MenuItem> item(double elapsed) {
        PxG::elapsed = elapsed;
        return rt::make<MenuItem>(0, 0, "week1");
    }
    // Read while the fixture is constructed, which is before the test body can change the global.
    double savedElapsed = PxG::elapsed;
};

TEST_F(MenuItemTest, BlinksThreeFramesWhiteThenThreeCyanAt60Fps) {
    rt::Ref<MenuItem> title = item(1.0 / 60);
    EXPECT_EQ(title->fakeFramerate, 6);
    EXPECT_GT(title->get_width(), 0) << "the generated week title";
    // An update before startFlashing must leave the counter at 0, or the blink below would begin
    // at another place in its cycle.
    title->update(1.0 / 60);
    EXPECT_EQ(title->color, 0xFFFFFFFFu) << "white until chosen";
    EXPECT_EQ(title->flashingInt, 0);

    title->startFlashing();
    std::string seen;
    // Twelve updates cover two cycles of 6. The first count is 1, not 0, so the opening white run
    // is two frames long; counts 3 to 5 are cyan, and count 12 is back at place 0 and white.
    for (int i = 0; i < 12; ++i) {
        title->update(1.0 / 60);
        // A colour other than the two expected ones becomes a question mark, so a wrong shade
        // shows in the compared string at the frame where it occurred.
        seen += title->color == 0xFFFFFFFFu ? 'W' : title->color == 0xFF33FFFFu ? 'C' : '?';
    }
    // flashingInt runs 1, 2, ...: white while its place in the cycle is below 3.
    EXPECT_EQ(seen, "WWCCCWWWCCCW");
}

TEST_F(MenuItemTest, BlinkCycleKeepsBothColoursAtAnyFrameTime) {
    // A frame time of a quarter second would round the cycle to 0; both
    // colours still show.
    rt::Ref<MenuItem> slow = item(0.25);
    // A quarter second means 4 frames a second, whose tenth, 0.4, rounds to 0. The floor of 2
    // leaves the cycle one white place and one cyan place.
    EXPECT_GE(slow->fakeFramerate, 2);
    EXPECT_EQ(MenuItem::blinkColor(0, slow->fakeFramerate), 0xFFFFFFFFu);
    EXPECT_EQ(MenuItem::blinkColor(1, slow->fakeFramerate), 0xFF33FFFFu);
    EXPECT_EQ(item(1.0 / 240)->fakeFramerate, 24);
    EXPECT_EQ(item(0)->fakeFramerate, 2) << "no frame time yet";
}

TEST_F(MenuItemTest, GlidesToItsRow) {
    rt::Ref<MenuItem> title = item(1.0 / 60);
    // Each step covers 10.2 / 60 = 0.17 of the remaining way and leaves 0.83 of it. After 120
    // steps about 2e-10 of the first 480 pixels remains, well within the 1e-6 allowed.
    for (int i = 0; i < 120; ++i) title->update(1.0 / 60);
    EXPECT_NEAR(title->y, 480, 1e-6) << "row 0";
    // Rows lie 120 pixels apart with row 0 at 480, so row 1 is at 600 and row -2 at 240. The first
    // step from 480 towards 600 is 120 × 0.17 = 20.4 pixels.
    title->targetY = 1;
    const double before = title->y;
    title->update(1.0 / 60);
    EXPECT_NEAR(title->y, before + (600 - before) * 10.2 / 60, 1e-9) << "a step of elapsed × 10.2 of the way";
    // This is the shortest frame whose step covers the whole way, since 10.2 × (1 / 10.2) is 1.
    title->update(1 / 10.2);
    EXPECT_DOUBLE_EQ(title->y, 600) << "a long frame lands on the row at once";
    title->targetY = -2;
    // Half a second would make the step 5.1 times the distance; the share is held at 1, so the
    // title stops on the row.
    title->update(0.5);
    EXPECT_DOUBLE_EQ(title->y, 240) << "and never overshoots";
}

// --- menu characters ---------------------------------------------------------------------------

class MenuCharacterTest : public contenttest::ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        game.emplace("tamblo_menu_characters");
        // One atlas for every file: frames "<prefix>0000" and "<prefix>0001"
        // for each prefix a file may name.
        atlas("mods/images/menucharacters/sheet", {"bf idle", "bf hey", "dad idle", "other idle"});
        // Every fallback ends at this file, so each test gets it. Its confirm animation uses
        // another prefix than its idle one, which is what makes hasConfirmAnimation true.
        writeText("assets/images/menucharacters/bf.json", file("sheet", "bf idle", R"("confirm_anim": "bf hey")"));
    }
    // Undoes SetUp in reverse: the folder goes while the base fixture still stands.
    void TearDown() override {
        game.reset();
        ContentTest::TearDown();
    }

    // The parent folders are made first because an output stream does not create them. An existing
    // file is replaced, which one test uses to spoil the default character.
    static void writeText(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // <key>.png with 20 × 30 frames in a row and <key>.xml naming them.
    static void atlas(const std::string& key, const std::vector<std::string>& prefixes) {
        // Two frames per prefix, so four prefixes make 8 frames and a picture of 160 × 30 pixels.
        // Frame i takes its prefix from i / 2 and its last digit from i % 2: frame 5 is "dad
        // idle0001" at x = 100.
        const int w = 20, h = 30, count = int(prefixes.size()) * 2;
        std::vector<uint32_t> pixels(size_t(w * count * h), 0xFF3366AA);
        const std::vector<uint8_t> png = platform::png::encode(w * count, h, pixels.data());
        fs::create_directories(fs::path(key).parent_path());
        std::ofstream(key + ".png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                            std::streamsize(png.size()));
        std::string xml = "<TextureAtlas imagePath=\"" + fs::path(key).filename().string() + ".png\">";
        for (int i = 0; i < count; ++i)
            xml += "<SubTexture name=\"" + prefixes[size_t(i / 2)] + "000" + std::to_string(i % 2) + "\" x=\"" +
                   std::to_string(i * w) + "\" y=\"0\" width=\"" + std::to_string(w) + "\" height=\"" +
                   std::to_string(h) + "\"/>";
        writeText(key + ".xml", xml + "</TextureAtlas>");
    }
    // The pieces are joined without escaping. `extra` holds complete key and value pairs without a
    // leading comma, and `scale` goes in unquoted, so it has to be a JSON number.
    static std::string file(const std::string& image, const std::string& idle, const std::string& extra = "",
                            const std::string& scale = "1") {
        return R"({"image": ")" + image + R"(", "scale": )" + scale + R"(, "position": [12, -7], "idle_anim": ")" +
               idle + "\"" + (extra.empty() ? "" : ", " + extra) + "}";
    }
    static std::string frameName(const MenuCharacter& c) { return c.animation->get_frameName().value_or(""); }

    // Optional so that the folder is made in SetUp and given up in TearDown instead of living as
    // long as the fixture object.
    std::optional<contenttest::GameFolder> game;
};

TEST_F(MenuCharacterTest, FilesAndTheirFallbacks) {
    writeText("mods/images/menucharacters/dad.json", file("sheet", "dad idle", R"("confirm_anim": "dad idle")"));
    writeText("mods/images/menucharacters/mirror.json", file("sheet", "other idle", R"("flipX": true)"));
    writeText("mods/images/menucharacters/textflip.json", file("sheet", "other idle", R"("flipX": "true")"));
    writeText("mods/images/menucharacters/broken.json", "{\"image\": \"sheet\",");
    writeText("mods/images/menucharacters/noidle.json", R"({"image": "sheet", "scale": 1, "position": [0, 0]})");
    writeText("mods/images/menucharacters/shortpos.json",
              R"({"image": "sheet", "scale": 1, "position": [3], "idle_anim": "dad idle"})");
    writeText("mods/images/menucharacters/escape.json", file("../../../sheet", "dad idle"));
    // A file the mods hold wins over the assets' one.
    writeText("mods/images/menucharacters/other.json", file("sheet", "other idle"));
    // The two files differ only in their idle prefix, so the first frame tells which one was read.
    writeText("assets/images/menucharacters/other.json", file("sheet", "dad idle"));

    const struct {
        const char* name;
        const char* frame; // the first frame shown: which file was read
        bool confirm, flipX;
    } cases[] = {
        {"bf", "bf idle0000", true, false},
        {"dad", "dad idle0000", false, false},          // confirm_anim equal to idle_anim
        {"mirror", "other idle0000", false, true},
        {"textflip", "other idle0000", false, false},   // only a true Bool mirrors
        {"other", "other idle0000", false, false},
        {"nobody", "bf idle0000", true, false},         // no file: the default's
        {"broken", "bf idle0000", true, false},         // not JSON
        {"noidle", "bf idle0000", true, false},         // a required key missing
        {"shortpos", "bf idle0000", true, false},       // a position of one number
        {"escape", "bf idle0000", true, false},         // an image leaving the folders
        {"../../../../outside", "bf idle0000", true, false}, // a name leaving them
    };
    // Where that name would lead from either folder.
    writeText(game->root() / "outside.json", file("sheet", "dad idle"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto character = rt::make<MenuCharacter>(100, std::string(c.name));
        EXPECT_EQ(character->character, std::optional<std::string>(c.name)) << "keeps the asked name";
        EXPECT_TRUE(character->visible);
        EXPECT_EQ(frameName(*character), c.frame);
        EXPECT_EQ(character->hasConfirmAnimation, c.confirm);
        EXPECT_EQ(character->animation->exists("confirm"), c.confirm);
        EXPECT_EQ(character->flipX, c.flipX);
        EXPECT_EQ(character->x, 100);
        // The file's position becomes the offset, while x stays as the constructor got it. The
        // refused "noidle" and "shortpos" files hold other positions, so 12 and -7 also show that
        // nothing of them was kept.
        EXPECT_EQ(character->offset->x(), 12);
        EXPECT_EQ(character->offset->y(), -7);
        ASSERT_TRUE(character->animation->get_curAnim());
        EXPECT_EQ(character->animation->get_curAnim()->frameRate, 24);
        EXPECT_TRUE(character->animation->get_curAnim()->looped);
    }
}

TEST_F(MenuCharacterTest, SameNameKeepsItsAnimationAndEmptyHides) {
    auto character = rt::make<MenuCharacter>(0);
    EXPECT_EQ(character->character, std::optional<std::string>("bf")) << "the default";
    // A frame lasts 1/24 s, so this passes one frame boundary; the extra millisecond keeps
    // rounding from stopping just short of it.
    character->update(1.0 / 24 + 0.001);
    ASSERT_EQ(frameName(*character), "bf idle0001");
    // Frame 0001 serves as the mark here, since loading the file again would put the idle
    // animation back on 0000.
    character->changeCharacter(std::string("bf"));
    EXPECT_EQ(frameName(*character), "bf idle0001") << "not restarted";
    character->animation->play(std::string("confirm"));
    EXPECT_FALSE(character->animation->get_curAnim()->looped);

    character->changeCharacter(std::string(""));
    EXPECT_FALSE(character->visible);
    EXPECT_FALSE(character->hasConfirmAnimation);
    character->changeCharacter(std::nullopt);
    EXPECT_TRUE(character->visible) << "a null name is the default character, shown again";
    EXPECT_EQ(frameName(*character), "bf idle0000");

    // Asking again for a name that fell back does nothing either.
    character->changeCharacter(std::string("nobody"));
    character->update(1.0 / 24 + 0.001);
    // The comparison is with the name asked for, not with the file that was used; otherwise
    // "nobody" would load the default again and return to frame 0000.
    character->changeCharacter(std::string("nobody"));
    EXPECT_EQ(frameName(*character), "bf idle0001");
}

TEST_F(MenuCharacterTest, ScaleOtherThanOneRescalesTheHitbox) {
    writeText("mods/images/menucharacters/big.json", file("sheet", "other idle", "", "2"));
    auto character = rt::make<MenuCharacter>(0, std::string("bf"));
    EXPECT_EQ(character->get_width(), 20);
    EXPECT_EQ(character->get_height(), 30);
    character->changeCharacter(std::string("big"));
    EXPECT_EQ(character->scale->x(), 2);
    EXPECT_EQ(character->get_width(), 40);
    EXPECT_EQ(character->get_height(), 60);
    EXPECT_EQ(character->offset->x(), 12) << "the file's offset replaces the hitbox's";
    // The change back has to undo the scale of 2 as well, or the width would stay at 40.
    character->changeCharacter(std::string("bf"));
    EXPECT_EQ(character->scale->x(), 1);
    EXPECT_EQ(character->get_width(), 20);
}

TEST_F(MenuCharacterTest, AnUnusableDefaultHidesTheSprite) {
    // Replaces the file SetUp wrote, so neither the asked name nor the default behind it yields a
    // character.
    writeText("assets/images/menucharacters/bf.json", "not json");
    auto character = rt::make<MenuCharacter>(0, std::string("nobody"));
    EXPECT_FALSE(character->visible);
    EXPECT_EQ(character->character, std::optional<std::string>("nobody"));
    EXPECT_FALSE(character->hasConfirmAnimation);
    // No animation was loaded, so what counts here is that an update gets through without one.
    character->update(0.1);
}

} // namespace
