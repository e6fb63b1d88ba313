// The unlock toast (its pieces, its fades, an early close) and the menu
// icon that follows a text, over the generated content.
#include "PlayPicture.h"

#include "pixie/PxCamera.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/math/PxPoint.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "source/AchievementObject.h"
#include "source/Achievements.h"
#include "source/AttachedAchievement.h"
#include "source/Paths.h"
#include "tests/pixie/util/UserDataFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace achievementobjecttest {

namespace {

using rt::Dynamic;

// The table, map and counter are static and outlive a test, so they are put back both before and
// after each one that touches them.
void resetAchievements() {
    Achievements::achievementsStuff = Achievements::builtInTable();
    Achievements::achievementsMap = rt::make<rt::Map>();
    Achievements::henchmenDeath = 0;
}

// Returns -1 unless the current animation is called "icon", so a sprite showing the lock cannot be
// mistaken for one showing frame 0.
int shownFrame(PxSprite& sprite) {
    rt::Ref<PxAnimation> anim = sprite.animation->read_curAnim();
    return anim && anim->name == "icon" ? sprite.animation->frameIndex : -1;
}

class ToastTest : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        resetAchievements();
    }
    void TearDown() override {
        resetAchievements();
        PlayTest::TearDown();
    }
    // Tweens moved by hand in steps of 1/16 s, which add up exactly, so a
    // fade ends on the step its time says.
    static void advance(double seconds) {
        // The last step is cut to what is left. A quarter of a second takes four updates. The
        // manager is global, so this moves whatever tweens it holds, not just the toast's.
        for (double left = seconds; left > 0; left -= 0.0625) PxTween::globalManager->update(std::min(0.0625, left));
    }
    // The pieces are held in a fixed order that the tests rely on: 0 the box, 1 the name, 2 the
    // description, 3 the icon.
    static PxSprite* member(AchievementObject& toast, int i) { return toast.member(i); }
};

TEST_F(ToastTest, TheDebuggerToastShowsItsIconNameAndDescription) {
    auto toast = rt::make<AchievementObject>("debugger");
    ASSERT_EQ(toast->group->length, 4);
    PxSprite* background = member(*toast, 0);
    auto* title = dynamic_cast<PxText*>(member(*toast, 1));
    auto* description = dynamic_cast<PxText*>(member(*toast, 2));
    PxSprite* icon = member(*toast, 3);
    ASSERT_TRUE(background && title && description && icon);

    EXPECT_EQ(background->x, 60);
    EXPECT_EQ(background->y, 50);
    EXPECT_EQ(background->get_width(), 420);
    EXPECT_EQ(background->get_height(), 120);
    EXPECT_EQ(background->graphic->bitmap->getPixel32(5, 5), 0xFF000000u);

    EXPECT_EQ(icon->graphic, Paths::image(std::string("achievementgrid")));
    // The frame equals the row's index in the built-in table, where "debugger" is row 15, so
    // reordering the rows or the picture grid alone would show wrong icons.
    EXPECT_EQ(shownFrame(*icon), 15);
    EXPECT_EQ(icon->animation->read_curAnim()->frameRate, 0);
    // The icon sits 10 pixels in from the box's corner at (60, 50). It ends at x 170, and the
    // texts start 20 pixels further right, at 190.
    EXPECT_EQ(icon->x, 70);
    EXPECT_EQ(icon->y, 60);
    EXPECT_EQ(icon->get_width(), 100);
    EXPECT_EQ(icon->get_height(), 100);

    EXPECT_EQ(title->text, "Debugger");
    EXPECT_EQ(title->x, 190);
    EXPECT_EQ(title->y, 76);
    EXPECT_EQ(description->text, "Beat the \"Test\" Stage from the Chart Editor.");
    EXPECT_EQ(description->x, 190);
    EXPECT_EQ(description->y, 108);
    for (PxText* text : {title, description}) {
        // From x 190 this width ends at 470, 10 pixels short of the box's right edge at 480.
        EXPECT_EQ(text->get_fieldWidth(), 280);
        EXPECT_EQ(text->get_size(), 16);
        EXPECT_EQ(text->color & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(text->get_alignment(), "left");
    }
    // Added members take the group's scroll factor, as any sprite group's do.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(member(*toast, i)->alpha, 0) << i;
    // Closing the toast also drops its running fade, which would otherwise stay in the global
    // tween manager.
    toast->destroy();
}

TEST_F(ToastTest, MadeByNameTheToastTakesItsAchievementAndCamera) {
    const rt::ClassInfo* cls = rt::findClass("AchievementObject");
    ASSERT_TRUE(cls);
    auto camera = rt::make<PxCamera>();
    const Dynamic args[] = {Dynamic("debugger"), Dynamic(camera)};
    // Creation through the class registry passes the tag and camera as a list of dynamic values,
    // in the constructor's order.
    auto toast = rt::cast<AchievementObject>(cls->create(args));
    ASSERT_TRUE(toast);
    EXPECT_EQ(dynamic_cast<PxText*>(member(*toast, 1))->text, "Debugger");
    ASSERT_TRUE(toast->get_cameras());
    EXPECT_EQ(toast->get_cameras()->items.size(), 1u);
    toast->destroy();
    // One argument more than the class takes must raise an error, not be dropped silently.
    const Dynamic tooMany[] = {Dynamic("debugger"), Dynamic(), Dynamic(1)};
    EXPECT_THROW(cls->create(tooMany), rt::Error);
}

TEST_F(ToastTest, ATagNoRowHoldsShowsEmptyTextsAndNoIcon) {
    auto toast = rt::make<AchievementObject>("not_in_the_table");
    // An unknown tag still makes all four pieces, so code that picks them by index keeps working;
    // only the icon is hidden.
    ASSERT_EQ(toast->group->length, 4);
    EXPECT_EQ(dynamic_cast<PxText*>(member(*toast, 1))->text, "");
    EXPECT_EQ(dynamic_cast<PxText*>(member(*toast, 2))->text, "");
    EXPECT_EQ(member(*toast, 1)->x, 190) << "texts keep their places";
    EXPECT_FALSE(member(*toast, 3)->visible);
    toast->destroy();
}

TEST_F(ToastTest, FadesInStaysFadesOutThenFinishesOnce) {
    auto toast = rt::make<AchievementObject>("hype");
    int finished = 0;
    toast->onFinish = [&finished] { ++finished; };
    // The fade in takes 0.5 s, the toast holds until 3.0 s and fades out by 3.5 s, so 0.25 and
    // 3.25 are the halfway points with alpha 0.5. The last row lies well past the end, to catch a
    // second call of onFinish.
    struct Step {
        double until; // seconds since the toast opened
        double alpha;
        int finished;
    } steps[] = {{0.25, 0.5, 0}, {0.5, 1, 0}, {2.0, 1, 0}, {3.0, 1, 0}, {3.25, 0.5, 0}, {3.5, 0, 1}, {5.0, 0, 1}};
    double now = 0;
    for (const Step& s : steps) {
        // The table holds times since opening, while advance takes a duration, so the time already
        // passed is subtracted: from 2.0 to 3.0 is one second.
        advance(s.until - now);
        now = s.until;
        EXPECT_NEAR(toast->alpha, s.alpha, 1e-6) << s.until;
        // The group's alpha must reach its members as well, since they are what gets drawn.
        EXPECT_NEAR(member(*toast, 2)->alpha, s.alpha, 1e-6) << s.until;
        EXPECT_EQ(finished, s.finished) << s.until;
    }
    // The toast lets go of its tween once the fade out is over.
    EXPECT_FALSE(toast->alphaTween);
}

TEST_F(ToastTest, ClosedAtOneSecondItNeitherFadesNorFinishes) {
    auto toast = rt::make<AchievementObject>("hype");
    int finished = 0;
    toast->onFinish = [&finished] { ++finished; };
    // One second falls in the hold between the two fades, so closing here must cancel a fade out
    // that has not begun yet.
    advance(1.0);
    toast->destroy();
    EXPECT_FALSE(toast->alphaTween);
    advance(4.0);
    EXPECT_EQ(finished, 0);
    // The reference keeps the closed toast readable. Four more seconds would have taken it past
    // its fade out, so an alpha of 1 shows that no tween touched it.
    EXPECT_EQ(toast->alpha, 1);
}

TEST_F(ToastTest, WithoutACameraTheToastDrawsOnTheDefaultCameras) {
    auto toast = rt::make<AchievementObject>("hype");
    EXPECT_EQ(toast->get_cameras(), PxCamera::get_defaultCameras());
    EXPECT_EQ(member(*toast, 3)->get_cameras(), PxCamera::get_defaultCameras());
    toast->destroy();
}

TEST_F(ToastTest, AnUnlockSavedByItsToastSurvivesARestartAndTheNextSettingsSave) {
    UserDataFolder folder("tamblo_toast_save_");
    // Without this, bind could return a slot cached earlier instead of reading from the new
    // folder.
    PxSharedObject::resetCache();
    ASSERT_TRUE(PxG::save->bind("tamblo", Dynamic("mosswick99")));
    Achievements::unlockAchievement("debugger");
    // Set after the unlock, so a save made by the unlock itself would miss the 12.
    Achievements::henchmenDeath = 12;
    rt::make<AchievementObject>("debugger")->destroy();

    // A new run: nothing in memory, settings then unlocks read back, and a
    // settings save before anything else is earned.
    PxSharedObject::resetCache();
    resetAchievements();
    PxG::save = rt::make<PxSave>();
    ASSERT_TRUE(PxG::save->bind("tamblo", Dynamic("mosswick99")));
    ClientPrefs::loadPrefs();
    Achievements::loadAchievements();
    ClientPrefs::saveSettings();

    // This second restart reads only what the settings save left behind. A save that wrote just
    // its own fields over the slot would lose the unlock and the counter here.
    PxSharedObject::resetCache();
    resetAchievements();
    PxG::save = rt::make<PxSave>();
    ASSERT_TRUE(PxG::save->bind("tamblo", Dynamic("mosswick99")));
    Achievements::loadAchievements();
    EXPECT_TRUE(Achievements::isAchievementUnlocked("debugger"));
    EXPECT_EQ(Achievements::henchmenDeath, 12);
    PxG::save->destroy();
    // Drops the slot cached for this folder, so that a later bind to the same name does not get it
    // back.
    PxSharedObject::resetCache();
}

TEST_F(ToastTest, TheMenuIconShowsTheLockUntilUnlockedAndFollowsItsText) {
    // The third case is unlocked but has no row in the table, so there is no frame for it and the
    // lock stays.
    struct Case {
        const char* tag;
        bool unlocked;
        int frame; // -1: the lock
    } cases[] = {{"ur_good", false, -1}, {"ur_good", true, 9}, {"not_in_the_table", true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        resetAchievements();
        auto icon = rt::make<AttachedAchievement>(0, 0, c.tag);
        // The icon is made while its tag is still locked, so these cases also cover the change
        // from the lock picture to the grid.
        if (c.unlocked) {
            Achievements::unlockAchievement(c.tag);
            icon->changeAchievement(c.tag);
        }
        EXPECT_EQ(icon->graphic, Paths::image(std::string(c.frame < 0 ? "lockedachievement" : "achievementgrid")));
        EXPECT_EQ(shownFrame(*icon), c.frame);
        EXPECT_DOUBLE_EQ(icon->scale->x(), 0.7);
        // The unscaled picture is 150 wide, and 150 * 0.7 is 105, for the lock and for a grid
        // frame alike.
        EXPECT_DOUBLE_EQ(icon->get_width(), 105);
    }

    // Made by name, as nothing in the game makes one.
    const rt::ClassInfo* byName = rt::findClass("AttachedAchievement");
    ASSERT_TRUE(byName);
    rt::Ref<rt::Object> made = byName->create();
    // The registry returns a plain object. The cast gives null for a wrong class, which the
    // assertion below catches.
    rt::Ref<AttachedAchievement> icon(dynamic_cast<AttachedAchievement*>(made.get()));
    ASSERT_TRUE(icon);
    icon->sprTracker = rt::make<PxSprite>(500, 300);
    icon->update(1.0 / 60);
    // The icon is placed relative to its tracker during update: 500 - 130 across and 300 + 25
    // down. The tracker therefore has to be set before the call.
    EXPECT_EQ(icon->x, 370);
    EXPECT_EQ(icon->y, 325);
}

class ToastPicture : public playtest::PlayPictureTest {};

TEST_F(ToastPicture, TheDebuggerToastFullyShown) {
    resetAchievements();
    auto toast = rt::make<AchievementObject>("debugger");
    world.game->_state->add(toast.get());
    PxG::camera->bgColor = 0xFF505060; // so the black box shows
    // Forty frames of 17 ms are 0.68 s, past the 0.5 s fade in and well before the fade out at 3
    // s.
    for (int i = 0; i < 40; ++i) world.frame(17);
    ASSERT_EQ(toast->alpha, 1);
    std::vector<uint32_t> px = renderStage(*world.stage);
    pixietest::saveScreenshot(px, "achievement-toast.png");
    // The box covers x 60 to 480 and y 50 to 170. The three points lie 5 pixels inside its first
    // corner, 5 outside it, and 5 inside the opposite one.
    EXPECT_EQ(at(px, 65, 55), 0xFF000000u) << "the black box";
    EXPECT_NE(at(px, 55, 45), 0xFF000000u);
    EXPECT_EQ(at(px, 475, 165), 0xFF000000u);
    // The icon's gold medal and some white letters of the name.
    const uint32_t medal = at(px, 70 + 50, 60 + 52);
    // Pixels hold alpha, red, green and blue from the top byte down, so this picks out red. The
    // shift binds tighter than the mask.
    EXPECT_GT(int(medal >> 16 & 0xFF), 150);
    // Counts fully white pixels in a 100 by 20 area from the name's corner. Letter edges may be
    // blended with the black box, so only a low minimum is asked for.
    int white = 0;
    for (int y = 76; y < 96; ++y)
        for (int x = 190; x < 290; ++x) white += (at(px, x, y) & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_GT(white, 20);
    toast->destroy();
    resetAchievements();
}

} // namespace

} // namespace achievementobjecttest
