// The stage props: still and animated backgrounds, sprites that follow
// another, and the two crowds.
#include "CharacterFolder.h"

#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "source/AttachedSprite.h"
#include "source/BGSprite.h"
#include "source/BackgroundDancer.h"
#include "source/BackgroundGirls.h"

#include <gtest/gtest.h>

namespace {

// Adds helpers for crowd atlases, whose two dances are cut from one long run of numbered frames.
class StagePropsTest : public contenttest::CharacterFolderTest {
protected:
    // Thirty numbered frames of each prefix.
    static void writeCrowd(const std::string& key, const std::vector<std::string>& prefixes) {
        // Frame numbers are padded to four digits, so 7 becomes "0007" and 12 becomes "0012". With
        // two prefixes the atlas holds 60 frames.
        std::vector<std::string> frames;
        for (const std::string& p : prefixes)
            for (int i = 0; i < 30; ++i) frames.push_back(p + (i < 10 ? "000" : "00") + std::to_string(i));
        writeAtlas(key, frames, 4);
    }
    // Gives an empty string when there is no current frame name, so a comparison fails plainly
    // instead of reading an empty optional.
    static std::string frameName(const PxSprite& s) { return s.animation->get_frameName().value_or(""); }
};

// A prop built from a plain image has no idle animation and is left inactive; one built with a
// list of prefixes is active and takes the first prefix as its idle.
TEST_F(StagePropsTest, StillPropsAreInactiveAndAnimatedOnesReplayTheirIdle) {
    writePng("mods/images/stageback.png", 40, 20);
    BGSprite back(std::string("stageback"), -600, -200, 0.9, 0.9);
    EXPECT_FALSE(back.active);
    EXPECT_EQ(back.frameWidth, 40);
    EXPECT_DOUBLE_EQ(back.x, -600);
    EXPECT_DOUBLE_EQ(back.scrollFactor->x(), 0.9);
    EXPECT_DOUBLE_EQ(back.scrollFactor->y(), 0.9);
    EXPECT_FALSE(back.idleAnim);
    // With no idle animation, dance must do nothing, even when forced.
    back.dance(true);
    EXPECT_FALSE(back.animation->get_curAnim());

    writeAtlas("crowd", {"idle0000", "idle0001", "idle0002", "hey0000"});
    BGSprite crowd(std::string("crowd"), 0, 0, 1, 1, std::vector<std::string>{"idle", "hey"});
    EXPECT_TRUE(crowd.active);
    EXPECT_EQ(crowd.idleAnim, "idle");
    EXPECT_TRUE(crowd.animation->exists("hey"));
    EXPECT_EQ(shown(crowd), "idle");
    EXPECT_FALSE(crowd.animation->get_curAnim()->looped);
    // Just over a 24th of a second: enough to pass one frame at 24 frames a second, with the small
    // extra keeping rounding from landing short of the boundary.
    crowd.update(1.0 / 24 + 0.001);
    EXPECT_EQ(crowd.animation->get_curAnim()->curFrame, 1);
    // Forcing restarts the idle from frame 0 although it stood at frame 1.
    crowd.dance(true);
    EXPECT_EQ(crowd.animation->get_curAnim()->curFrame, 0);

    // Neither list nor image: an empty sprite.
    BGSprite empty(std::nullopt);
    EXPECT_FALSE(empty.graphic);
    EXPECT_TRUE(empty.active);
}

TEST_F(StagePropsTest, AttachedSpritesFollowPositionScrollAngleAlphaAndOptionallyVisibility) {
    auto bar = rt::make<PxSprite>(100, 50);
    bar->makeGraphic(100, 10);
    bar->set_alpha(0.8);
    bar->set_angle(10);
    bar->scrollFactor->set(0.5, 0.25);
    AttachedSprite back;
    // The scroll factor starts at 0 and takes the tracked sprite's value only in update.
    EXPECT_DOUBLE_EQ(back.scrollFactor->x(), 0);
    back.sprTracker = bar;
    // Offsets are added and alpha is multiplied: x 100 - 4 = 96, y 50 - 4 = 46, alpha 0.8 * 0.5 =
    // 0.4, angle 10 + 5 = 15.
    back.xAdd = back.yAdd = -4;
    back.alphaMult = 0.5;
    back.angleAdd = 5;
    bar->visible = false;
    back.update(1.0 / 60);
    EXPECT_DOUBLE_EQ(back.x, 96);
    EXPECT_DOUBLE_EQ(back.y, 46);
    EXPECT_DOUBLE_EQ(back.alpha, 0.4);
    EXPECT_DOUBLE_EQ(back.angle, 15);
    EXPECT_DOUBLE_EQ(back.scrollFactor->x(), 0.5);
    EXPECT_DOUBLE_EQ(back.scrollFactor->y(), 0.25);
    EXPECT_TRUE(back.visible) << "its visibility is its own";
    back.copyVisible = true;
    // With copying off, alpha keeps its last value of 0.4; copying would have made it 0.2 * 0.5 =
    // 0.1.
    back.copyAlpha = back.copyAngle = false;
    bar->set_alpha(0.2);
    back.update(1.0 / 60);
    EXPECT_FALSE(back.visible);
    EXPECT_DOUBLE_EQ(back.alpha, 0.4);

    writeAtlas("bars", {"glow0000", "glow0001"});
    // The animation is registered as "idle" whatever its prefix, here "glow", and the last
    // argument makes it loop.
    AttachedSprite glow(std::string("bars"), std::string("glow"), std::nullopt, true);
    EXPECT_EQ(shown(glow), "idle");
    EXPECT_TRUE(glow.animation->get_curAnim()->looped);
}

// Both crowds switch between a left and a right dance, but they differ in what the first call to
// dance shows.
TEST_F(StagePropsTest, CrowdsAlternateAndTheGirlsSwapTheirSet) {
    writeCrowd("weeb/bgFreaks", {"BG girls group", "BG fangirls dissuaded"});
    BackgroundGirls girls(10, 20);
    EXPECT_FALSE(girls.isPissed);
    // danceDir is already true while the left dance shows, so the first dance() shows left again
    // and only the second moves to right.
    EXPECT_TRUE(girls.danceDir);
    EXPECT_EQ(shown(girls), "danceLeft");
    EXPECT_EQ(frameName(girls), "BG girls group0000");
    EXPECT_EQ(girls.animation->getByName("danceLeft")->frames->length(), 14) << "frame 14 is in neither dance";
    girls.dance();
    EXPECT_EQ(shown(girls), "danceLeft");
    girls.dance();
    EXPECT_EQ(shown(girls), "danceRight");
    EXPECT_EQ(frameName(girls), "BG girls group0015");

    BackgroundGirls swapped(0, 0);
    // A swap changes the frame set and also takes a dance step. The first swap therefore shows the
    // left dance of the other set, and the second returns to the first set on its right dance,
    // which starts at frame 15.
    swapped.swapDanceType();
    EXPECT_TRUE(swapped.isPissed);
    EXPECT_EQ(shown(swapped), "danceLeft");
    EXPECT_EQ(frameName(swapped), "BG fangirls dissuaded0000");
    swapped.swapDanceType();
    EXPECT_EQ(shown(swapped), "danceRight");
    EXPECT_EQ(frameName(swapped), "BG girls group0015");

    writeCrowd("limo/limoDancer", {"bg dancer sketch PINK"});
    BackgroundDancer dancer(0, 0);
    EXPECT_EQ(shown(dancer), "danceLeft");
    EXPECT_EQ(dancer.animation->getByName("danceRight")->frames->length(), 15);
    // Unlike the girls, the dancer changes sides on the very first call.
    dancer.dance();
    EXPECT_EQ(shown(dancer), "danceRight");
    dancer.dance();
    EXPECT_EQ(shown(dancer), "danceLeft");
}

} // namespace
