// The delay and combo adjuster in a running game: the delay bar driven by
// held keys, the beat test against the music's clock, the rating and digits
// moved by keys and dragged by the mouse, and what BACK leaves in the save.
#include "../MenuKeysFixture.h"

#include "pixie/PxCamera.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxBar.h"
#include "platform/display/Event.h"
#include "source/Alphabet.h"
#include "source/BGSprite.h"
#include "source/options/NoteOffsetState.h"
#include "source/options/OptionsState.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using K = PxKey;

// Runs the adjuster screen on simulated keys, mouse events and frames, then reads its public
// fields and the settings it writes into ClientPrefs. The screen opens on the combo page, where
// keys or a drag change the four comboOffset values; ACCEPT switches to the delay page, where
// barPercent feeds noteOffset. ClientPrefs is static and shared between tests, so it goes back to
// its defaults before and after each one. Tests step frames between an input and the check of its
// effect.
class AdjusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClientPrefs::staticInit();
        keys.setUp("tamblo_adjuster_");
    }
    void TearDown() override {
        keys.tearDown();
        ClientPrefs::staticInit();
    }

    rt::Ref<NoteOffsetState> open() { return keys.open(rt::make<NoteOffsetState>()); }
    rt::Ref<NoteOffsetState> openDelayMode() {
        rt::Ref<NoteOffsetState> s = open();
        keys.tap(K::ENTER);
        keys.step();
        return s;
    }
    // Indices 0 and 1 are the rating's x and y, 2 and 3 the digits'. The y values count upwards
    // while screen y counts downwards, so a stored 1 draws the object one pixel higher.
    static double offset(int i) { return ClientPrefs::comboOffset->get(i).asFloat(); }
    std::string text(const NoteOffsetState& s, int i) { return s.dumbTexts->member(i)->text; }

    void mouseAt(double x, double y) { keys.world.stage->setMousePosition(x, y); }
    // The event carries the stage's current mouse position, so mouseAt has to come first.
    void mouse(const char* type) {
        platform::MouseEvent e(type, keys.world.stage->stageMouseX(), keys.world.stage->stageMouseY(), 0);
        keys.world.stage->dispatchEvent(e);
    }
    // Presses at (x, y), moves by (dx, dy) and lets go.
    void drag(double x, double y, double dx, double dy) {
        mouseAt(x, y);
        mouse(platform::MouseEvent::MOUSE_DOWN);
        // The frame between press and move lets the screen see the press at the starting point,
        // before the pointer has left it.
        keys.step();
        mouseAt(x + dx, y + dy);
        mouse(platform::MouseEvent::MOUSE_MOVE);
        keys.step();
        mouse(platform::MouseEvent::MOUSE_UP);
        keys.step();
    }

    menutest::MenuKeys keys;
};

TEST_F(AdjusterTest, TheDelayStaysBetweenNoneAndHalfASecond) {
    rt::Ref<NoteOffsetState> s = openDelayMode();
    ASSERT_FALSE(s->onComboMenu);
    keys.tap(K::LEFT);
    EXPECT_EQ(ClientPrefs::noteOffset, 0);
    EXPECT_EQ(s->barPercent, 0);

    // Setting the field and pushing it through updateNoteDelay reaches the upper end without 500
    // key presses; the RIGHT that follows then has to leave it at 500.
    s->barPercent = 500;
    s->updateNoteDelay();
    keys.tap(K::RIGHT);
    EXPECT_EQ(ClientPrefs::noteOffset, 500);
    EXPECT_EQ(s->timeTxt->text, "Current offset: 500 ms");

    keys.tap(K::R);
    EXPECT_EQ(ClientPrefs::noteOffset, 0) << "RESET";
    EXPECT_EQ(s->barPercent, 0);
}

TEST_F(AdjusterTest, HoldingRightStepsOnceThenRunsAHundredASecondAfterHalfASecond) {
    rt::Ref<NoteOffsetState> s = openDelayMode();
    keys.press(K::RIGHT);
    keys.step();
    EXPECT_EQ(ClientPrefs::noteOffset, 1) << "one step on the press";
    keys.frames(27); // held 28 frames: under half a second
    EXPECT_EQ(ClientPrefs::noteOffset, 1);
    // 1 + 27 + 62 = 90 frames, or 1.5 seconds at 60 a second. Half a second is the wait, and the
    // remaining second adds about 100 to the first step's 1. The tolerance of 3 covers the frame
    // on which the run begins.
    keys.frames(62); // a second past the half-second wait
    EXPECT_NEAR(ClientPrefs::noteOffset, 101, 3);

    keys.release(K::RIGHT);
    keys.step();
    // Read after the release, since the held run ends on a value known only to within a few
    // milliseconds.
    const int32_t released = ClientPrefs::noteOffset;
    keys.press(K::RIGHT);
    keys.step();
    EXPECT_EQ(ClientPrefs::noteOffset, released + 1) << "from the stored whole delay";
    keys.frames(27);
    EXPECT_EQ(ClientPrefs::noteOffset, released + 1) << "the release restarted the wait";

    // Six seconds at a hundred a second would pass 500 from here, so this also shows a held key
    // stopping at the limit.
    keys.frames(6 * 60);
    EXPECT_EQ(ClientPrefs::noteOffset, 500);
    EXPECT_EQ(s->barPercent, 500);
    keys.release(K::RIGHT);
}

TEST_F(AdjusterTest, TheStoredDelayIsRoundedAndTheShownOneCut) {
    ClientPrefs::noteOffset = 40;
    rt::Ref<NoteOffsetState> s = openDelayMode();
    EXPECT_TRUE(s->timeTxt->visible);
    EXPECT_EQ(s->timeTxt->text, "Current offset: 40 ms");
    EXPECT_EQ(s->barPercent, 40);

    // A fraction above one half tells the two conversions apart: 40.6 rounds to 41 for the setting
    // but is cut to 40 in the text.
    s->barPercent = 40.6;
    s->updateNoteDelay();
    EXPECT_EQ(ClientPrefs::noteOffset, 41);
    EXPECT_EQ(s->timeTxt->text, "Current offset: 40 ms");
    s->timeBar->updateValueFromParent();
    EXPECT_DOUBLE_EQ(s->timeBar->value, 40.6) << "the bar reads the field by name";
}

TEST_F(AdjusterTest, TheBeatShowsTheDelayAfterTheMusicsBeat) {
    // The beat is worked out from the music's position, so without a device there is nothing to
    // test.
    if (!keys.audio) GTEST_SKIP() << "no loopback audio device";
    ClientPrefs::noteOffset = 250;
    rt::Ref<NoteOffsetState> s = openDelayMode();
    ASSERT_TRUE(PxG::sound->music);
    // Paused, the music stays where set_time puts it, so each step below sees an exact position.
    PxG::sound->music->pause();
    // Less the 250 ms delay this is 750 ms, or 1.6 beats of 468.75 ms. The text is still hidden,
    // and the next beat to come is beat 2.
    PxG::sound->music->set_time(1000);
    keys.step();
    ASSERT_EQ(s->beatText->alpha, 0);

    // 128 a minute: beat 2 of the music at 937.5 ms, heard 250 ms later.
    PxG::sound->music->set_time(1187);
    keys.step();
    EXPECT_EQ(s->beatText->alpha, 0);
    EXPECT_EQ(s->camGame->zoom, 1);
    // 1187.5 - 250 = 937.5 ms, exactly 2 x 468.75. Half a millisecond earlier the count was still
    // on beat 1.
    PxG::sound->music->set_time(1187.5);
    keys.step();
    EXPECT_EQ(s->curBeat, 2);
    EXPECT_EQ(s->beatText->alpha, 1);
    EXPECT_NEAR(s->beatText->y, 320, 3) << "placed at 320, then rising";
    EXPECT_LT(s->beatText->velocity->y(), 0);
    EXPECT_DOUBLE_EQ(s->camGame->zoom, 1.15);
    EXPECT_TRUE(s->zoomTween && s->beatTween);
    // 70 frames are about 1.17 seconds, enough for both tweens to end.
    keys.frames(70);
    EXPECT_NEAR(s->camGame->zoom, 1, 1e-9);
    EXPECT_EQ(s->beatText->alpha, 0);
    EXPECT_FALSE(s->zoomTween) << "the finished tweens clear their fields";
    EXPECT_FALSE(s->beatTween);
}

TEST_F(AdjusterTest, KeysMoveTheRatingAndTheDigitsAndResetPutsThemBack) {
    rt::Ref<NoteOffsetState> s = open();
    EXPECT_EQ(s->rating->x, 408);
    EXPECT_EQ(s->comboNums->x, 358);
    EXPECT_EQ(text(*s, 0), "Rating Offset:");
    EXPECT_EQ(text(*s, 1), "[0, 0]");
    EXPECT_EQ(text(*s, 2), "Numbers Offset:");
    EXPECT_EQ(text(*s, 3), "[0, 0]");
    // Only the change in height matters below, so the starting heights are read from the screen
    // and not written out.
    const double ratingY = s->rating->y, digitsY = s->comboNums->y;

    // SHIFT makes a step ten times as large: one LEFT gives -10, and 408 - 10 = 398.
    keys.press(K::SHIFT);
    keys.tap(K::LEFT);
    keys.release(K::SHIFT);
    keys.step();
    EXPECT_EQ(offset(0), -10);
    EXPECT_EQ(text(*s, 1), "[-10, 0]");
    EXPECT_EQ(s->rating->x, 398);

    // Up raises, W raises the digits; D moves them right.
    keys.tap(K::UP);
    keys.tap(K::W);
    keys.tap(K::D);
    keys.step();
    EXPECT_EQ(text(*s, 1), "[-10, 1]");
    EXPECT_EQ(text(*s, 3), "[1, 1]");
    EXPECT_EQ(s->rating->y, ratingY - 1);
    EXPECT_EQ(s->comboNums->y, digitsY - 1);

    keys.tap(K::R);
    keys.step();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(offset(i), 0) << i;
    EXPECT_EQ(s->rating->x, 408);
    EXPECT_EQ(text(*s, 3), "[0, 0]");
}

TEST_F(AdjusterTest, DraggingMovesWhatThePressHit) {
    rt::Ref<NoteOffsetState> s = open();
    // The rating's centre, a point sure to lie inside its box.
    const double rx = s->rating->x + s->rating->width / 2, ry = s->rating->y + s->rating->height / 2;
    drag(rx, ry, 30, 20);
    EXPECT_EQ(offset(0), 30);
    // Moving 20 pixels down the screen stores -20, as y offsets count upwards.
    EXPECT_EQ(offset(1), -20);
    EXPECT_FALSE(s->holdingObjectType) << "the release ends the drag";

    drag(5, 700, 40, -40);
    EXPECT_EQ(text(*s, 1), "[30, -20]");
    EXPECT_EQ(text(*s, 3), "[0, 0]") << "a press on neither drags nothing";

    // The digits laid over the rating's middle: the digits win.
    const double mx = s->rating->x + s->rating->width / 2, my = s->rating->y + s->rating->height / 2;
    // x less its offset is where the digits stand at offset zero. The new offset puts their left
    // edge 5 pixels left of the rating's centre: from a base of 358 and a centre of 500 it would
    // be 500 - 5 - 358 = 137.
    ClientPrefs::comboOffset->set(2, rt::Dynamic(int32_t(mx - 5 - (s->comboNums->x - offset(2)))));
    s->repositionCombo();
    // The y offset is still 0 here, so comboNums->y is the base height. The subtraction runs the
    // other way round from x because a positive offset raises the digits.
    ClientPrefs::comboOffset->set(3, rt::Dynamic(int32_t(s->comboNums->y - (my - 5))));
    s->repositionCombo();
    // Checks that the press point lies within the digits too; otherwise the drag would say nothing
    // about which of the two wins.
    ASSERT_TRUE(mx >= s->comboNums->x && mx <= s->comboNums->x + s->comboNums->get_width());
    ASSERT_TRUE(my >= s->comboNums->y && my <= s->comboNums->y + s->comboNums->get_height());
    const double before2 = offset(2), before3 = offset(3);
    drag(mx, my, 10, 10);
    EXPECT_EQ(offset(2), before2 + 10);
    EXPECT_EQ(offset(3), before3 - 10);
    EXPECT_EQ(offset(0), 30) << "the rating stays";
}

TEST_F(AdjusterTest, TheBannerAndTheCursorFollowTheMode) {
    rt::Ref<NoteOffsetState> s = open();
    EXPECT_EQ(s->changeModeText->text, "< COMBO OFFSET (PRESS ACCEPT TO SWITCH) >");
    EXPECT_TRUE(PxG::mouse->visible);
    EXPECT_TRUE(s->rating->visible && s->comboNums->visible && s->dumbTexts->visible);
    // One false result for the whole "or" means that all four delay widgets are hidden.
    EXPECT_FALSE(s->timeBar->visible || s->timeTxt->visible || s->timeBarBG->visible || s->beatText->visible);
    keys.tap(K::ENTER);
    keys.step();
    EXPECT_EQ(s->changeModeText->text, "< NOTE/BEAT DELAY (PRESS ACCEPT TO SWITCH) >");
    EXPECT_FALSE(PxG::mouse->visible);
    EXPECT_FALSE(s->rating->visible || s->comboNums->visible || s->dumbTexts->visible);
    EXPECT_TRUE(s->timeBar->visible && s->timeTxt->visible && s->timeBarBG->visible && s->beatText->visible);
    keys.tap(K::ENTER);
    keys.step();
    EXPECT_TRUE(s->onComboMenu);
    EXPECT_TRUE(PxG::mouse->visible);
}

TEST_F(AdjusterTest, LowQualityLeavesOutTheLightsAndTheCurtains) {
    for (bool low : {false, true}) {
        SCOPED_TRACE(low);
        // Set before the screen is opened, because the props are counted straight after it is
        // built.
        ClientPrefs::lowQuality = low;
        rt::Ref<NoteOffsetState> s = open();
        int props = 0;
        // The cast gives null for members of other types, so just the BGSprite props are counted.
        for (int i = 0; i < s->length; ++i) props += dynamic_cast<BGSprite*>(s->member(i)) != nullptr;
        EXPECT_EQ(props, low ? 2 : 5);
    }
}

TEST_F(AdjusterTest, BackReturnsToTheHubWhichSavesBothSettings) {
    rt::Ref<NoteOffsetState> s = open();
    // LEFT takes the rating's x to -1 and S the digits' y to -1. After ENTER the same arrow keys
    // act on the delay, so RIGHT makes it 1.
    keys.tap(K::LEFT);
    keys.tap(K::S);
    keys.tap(K::ENTER);
    keys.tap(K::RIGHT);
    keys.step();
    ASSERT_EQ(ClientPrefs::noteOffset, 1);
    keys.tap(K::ESCAPE);
    bool back = false;
    // Leaving takes a number of frames, so this steps until the hub is the current state, for two
    // seconds at most.
    for (int i = 0; i < 120 && !back; ++i) {
        keys.step();
        back = dynamic_cast<OptionsState*>(keys.world.game->_state.get()) != nullptr;
    }
    ASSERT_TRUE(back);
    EXPECT_FALSE(PxG::mouse->visible);

    // What a new run of the program reads at start.
    ClientPrefs::staticInit();
    PxG::save = menutest::MenuKeys::savedOnDisk();
    ClientPrefs::loadPrefs();
    EXPECT_EQ(ClientPrefs::noteOffset, 1);
    EXPECT_EQ(offset(0), -1);
    EXPECT_EQ(offset(3), -1);
}

} // namespace
