// The player character's own timers and fallbacks, and the health icons.
#include "CharacterFolder.h"

#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "source/Boyfriend.h"
#include "source/HealthIcon.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a player character with five animations of twelve frames, so each one ends on
// frame 11. The tests pass chosen time steps to update and then read the shown animation, its
// frame and holdTimer, which makes every result depend only on the steps added up so far. The icon
// tests further down work the same way, from pictures whose sizes decide the expected frames.
class BoyfriendTest : public contenttest::CharacterFolderTest {
protected:
    void SetUp() override {
        CharacterFolderTest::SetUp();
        std::vector<std::string> frames;
        // Numbers are padded to four digits, "idle0009" and then "idle0010", so the names sort in
        // playing order.
        for (const char* prefix : {"idle", "sing", "miss", "die", "dead"})
            for (int i = 0; i < 12; ++i) frames.push_back(prefix + std::string(i < 10 ? "000" : "00") + std::to_string(i));
        writeAtlas("player", frames);
        writeCharacter("player", "player",
                       {anim("idle", "idle"), anim("singLEFT", "sing"), anim("singLEFTmiss", "miss"),
                        anim("firstDeath", "die"), anim("deathLoop", "dead")},
                       R"("sing_duration": 4)");
    }
    // The position within the running animation, not within the atlas: the last "die" frame counts
    // as 11. Something must have been played first, since the current animation is dereferenced
    // directly.
    static int32_t frameOf(const PxSprite& s) { return s.animation->get_curAnim()->curFrame; }
};

TEST_F(BoyfriendTest, MissesFallBackToTheIdleMidwayAndSingsCountTheirTime) {
    auto bf = rt::make<Boyfriend>(0, 0, "player");
    EXPECT_TRUE(bf->isPlayer);
    EXPECT_TRUE(bf->flipX);
    bf->playAnim("singLEFT", true);
    bf->update(0.25);
    bf->update(0.25);
    // 0.25 + 0.25: the timer adds up the time passed to update while a sing is shown.
    EXPECT_DOUBLE_EQ(bf->holdTimer, 0.5);
    EXPECT_EQ(shown(*bf), "singLEFT") << "only gameplay ends the player's sing";

    bf->playAnim("singLEFTmiss", true);
    bf->update(0.1);
    // Starting the miss did not clear the timer, so 0.5 + 0.1 gives 0.6.
    EXPECT_DOUBLE_EQ(bf->holdTimer, 0.6) << "misses are sing names too";
    EXPECT_EQ(shown(*bf), "singLEFTmiss") << "a miss still playing is left alone";
    // The update that uses up the miss still shows it; the switch to idle comes with the next one,
    // however short that is.
    bf->update(0.5);
    ASSERT_EQ(shown(*bf), "singLEFTmiss");
    bf->update(1.0 / 60);
    EXPECT_EQ(shown(*bf), "idle");
    // The idle is entered at frame 10 of 0 to 11, not from its start.
    EXPECT_EQ(frameOf(*bf), 10);
    // One more update is needed here, as it is with the idle showing that the timer goes back to
    // 0.
    bf->update(0.01);
    EXPECT_EQ(bf->holdTimer, 0);
}

TEST_F(BoyfriendTest, DeathLoopsOnlyOnceTheGameOverScreenSaysSo) {
    auto bf = rt::make<Boyfriend>(0, 0, "player");
    bf->playAnim("firstDeath");
    bf->update(1);
    bf->update(0.1);
    EXPECT_EQ(shown(*bf), "firstDeath");
    EXPECT_EQ(frameOf(*bf), 11) << "it holds its last frame";
    // Finishing firstDeath is not enough to start the loop. The same finished animation gives way
    // on the next update once this flag is set.
    bf->startedDeath = true;
    bf->update(0.01);
    EXPECT_EQ(shown(*bf), "deathLoop");
}

class HealthIconTest : public contenttest::CharacterFolderTest {
protected:
    void SetUp() override {
        CharacterFolderTest::SetUp();
        // The fallback face, giving 150-pixel frames. Its alpha is 0xFF, which tells it apart from
        // the transparent stand-by picture.
        writePng("mods/images/icons/icon-face.png", 300, 150, 0xFF808080);
    }
};

// A frame is half the picture's width, rounded down (301 gives 150), and its full height. The
// offset on both axes comes from the frame width alone: 180 gives (180 - 150) / 2 = 15, while the
// 300-pixel-high icon keeps 0.
TEST_F(HealthIconTest, FramesAreHalfThePictureCentredOn150Pixels) {
    const struct {
        const char* file;
        uint32_t w, h;
        int frameW, frameH;
        double offset;
    } cases[] = {
        {"icon-wide", 300, 150, 150, 150, 0},
        {"icon-tall", 300, 300, 150, 300, 0},
        {"icon-big", 360, 180, 180, 180, 15},
        {"icon-odd", 301, 151, 150, 151, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writePng(std::string("mods/images/icons/") + c.file + ".png", c.w, c.h);
        // Drops the five characters of "icon-", so the icon is asked for as "wide" and has to find
        // the prefixed file itself.
        auto icon = rt::make<HealthIcon>(std::string(c.file).substr(5));
        EXPECT_EQ(icon->frameWidth, c.frameW);
        EXPECT_EQ(icon->frameHeight, c.frameH);
        EXPECT_EQ(icon->numFrames, 2);
        EXPECT_EQ(icon->iconOffsets, (std::vector<double>{c.offset, c.offset}));
        EXPECT_DOUBLE_EQ(icon->offset->x(), c.offset);
        EXPECT_DOUBLE_EQ(icon->offset->y(), c.offset);
        EXPECT_EQ(icon->animation->get_curAnim()->frames->length(), 2);
        EXPECT_EQ(icon->animation->get_curAnim()->frameRate, 0);
        EXPECT_DOUBLE_EQ(icon->scrollFactor->x(), 0);
    }
}

// Every candidate picture has its own width, so the frame width tells which file was taken: 200
// gives 100 for "dad.png", where "icon-dad.png" would give 150.
TEST_F(HealthIconTest, LookupOrderFallsBackToTheFace) {
    writePng("mods/images/icons/dad.png", 200, 100);
    writePng("mods/images/icons/icon-dad.png", 300, 150);
    writePng("mods/images/icons/icon-gf.png", 400, 200);
    auto icon = rt::make<HealthIcon>("dad", true);
    EXPECT_EQ(icon->frameWidth, 100) << "\"icons/<name>\" comes first";
    EXPECT_TRUE(icon->animation->get_curAnim()->flipX) << "the player's faces are mirrored";
    icon->changeIcon("gf");
    EXPECT_EQ(icon->frameWidth, 200);
    EXPECT_EQ(icon->getCharacter(), "gf");
    icon->changeIcon("nobody");
    EXPECT_EQ(icon->frameWidth, 150);
    icon->changeIcon("../../outside");
    EXPECT_TRUE(traced("leaves the mods and assets folders"));
    // The requested name is kept even when the face is shown in its place.
    EXPECT_EQ(icon->getCharacter(), "../../outside");
    EXPECT_EQ(icon->frameWidth, 150);

    // Without the face icon either: two transparent 150-pixel faces.
    std::filesystem::remove("mods/images/icons/icon-face.png");
    contenttest::ContentWorld::resetPaths();
    auto blank = rt::make<HealthIcon>("nobody");
    EXPECT_EQ(blank->frameWidth, 150);
    EXPECT_EQ(blank->numFrames, 2);
    // The top byte of the pixel is its alpha; 0 means fully transparent.
    EXPECT_EQ(blank->graphic->bitmap->getPixel32(10, 10) >> 24, 0u);
}

// The two pictures differ in width, so each swap shows in the frame width: 360 gives 180 for the
// old icon, 300 gives 150 for the other.
TEST_F(HealthIconTest, OldIconSwapsAndTheShownNameReloadsNothing) {
    writePng("mods/images/icons/icon-bf.png", 300, 150);
    writePng("mods/images/icons/icon-bf-old.png", 360, 180);
    auto icon = rt::make<HealthIcon>("bf-old");
    EXPECT_TRUE(icon->isOldIcon);
    EXPECT_EQ(icon->frameWidth, 180);
    icon->swapOldIcon();
    EXPECT_FALSE(icon->isOldIcon);
    EXPECT_EQ(icon->getCharacter(), "bf");
    EXPECT_EQ(icon->frameWidth, 150);
    icon->swapOldIcon();
    EXPECT_EQ(icon->getCharacter(), "bf-old");

    // Changed by hand so that a reload under the same name would show: it would set smoothing
    // again.
    icon->antialiasing = false;
    auto graphic = icon->graphic;
    icon->changeIcon("bf-old");
    EXPECT_FALSE(icon->antialiasing) << "smoothing is not reset";
    EXPECT_EQ(icon->graphic, graphic);
}

TEST_F(HealthIconTest, PixelIconsAreUnsmoothedAndTrackersAreFollowed) {
    // No picture of this name is written, so smoothing is seen to follow the name and not the
    // file.
    auto pixel = rt::make<HealthIcon>("senpai-pixel");
    EXPECT_FALSE(pixel->antialiasing);
    auto smooth = rt::make<HealthIcon>("senpai");
    EXPECT_TRUE(smooth->antialiasing);
    ClientPrefs::globalAntialiasing = false;
    // A different name is needed for the preference to be read again, since asking for the shown
    // name changes nothing.
    smooth->changeIcon("other");
    EXPECT_FALSE(smooth->antialiasing);

    auto label = rt::make<PxSprite>(40, 300);
    label->makeGraphic(200, 50);
    smooth->sprTracker = label;
    smooth->update(1.0 / 60);
    // The icon sits 10 pixels past the label's right edge, 40 + 200 + 10, and 30 above its top,
    // 300 - 30.
    EXPECT_DOUBLE_EQ(smooth->x, 250);
    EXPECT_DOUBLE_EQ(smooth->y, 270);
}

} // namespace
