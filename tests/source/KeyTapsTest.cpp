// Quick taps in the menus: a key pressed and released between two frames
// counts as one press there, while the play screen keeps the keyboard's own
// rule (its notes are judged from the key events' stamps).
#include "MenuKeysFixture.h"

#include "pixie/PxSubState.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "source/CustomFadeTransition.h"
#include "source/KeyTaps.h"
#include "source/PlayState.h"
#include "source/options/ControlsSubState.h"
#include "source/options/OptionsState.h"

#include <gtest/gtest.h>

namespace {

using K = PxKey;

class KeyTapsTest : public ::testing::Test {
protected:
    void SetUp() override {
        OptionsState::curSelected = 0;
        ControlsSubState::curSelected = -1;
        ControlsSubState::curAlt = false;
        keys.setUp("tamblo_keytaps_");
    }
    void TearDown() override {
        keys.tearDown();
        OptionsState::curSelected = 0;
        ControlsSubState::curSelected = -1;
        ControlsSubState::curAlt = false;
    }
    // Down and up between two frames, as a 5 ms tap lands.
    void quickTap(int code) {
        keys.press(code);
        keys.release(code);
        keys.step();
    }

    menutest::MenuKeys keys;
};

TEST_F(KeyTapsTest, ATapBetweenFramesMovesTheOptionsHubOnce) {
    keys.open(rt::make<OptionsState>());
    keys.frames(2);
    ASSERT_EQ(OptionsState::curSelected, 0);
    quickTap(K::DOWN);
    EXPECT_EQ(OptionsState::curSelected, 1);
    keys.frames(3);
    EXPECT_EQ(OptionsState::curSelected, 1) << "the tap counted more than once";
    // Taps on successive frames: each counts.
    for (int i = 0; i < 3; ++i) quickTap(K::DOWN);
    keys.step();
    EXPECT_EQ(OptionsState::curSelected, 4);
    EXPECT_FALSE(PxG::keys->pressed->check(K::DOWN));
}

// Five quick taps on the controls page go as far as five taps held for a
// frame each.
TEST_F(KeyTapsTest, FiveQuickTapsOnTheControlsPageMoveAsFarAsFiveHeldOnes) {
    keys.open(rt::make<PlayLobby>());
    keys.over(rt::make<ControlsSubState>());
    keys.frames(5);
    const int32_t start = ControlsSubState::curSelected;
    for (int i = 0; i < 5; ++i) {
        keys.tap(K::DOWN);
        keys.step();
    }
    const int32_t held = ControlsSubState::curSelected;
    ASSERT_NE(held, start);
    for (int i = 0; i < 5; ++i) {
        keys.tap(K::UP);
        keys.step();
    }
    ASSERT_EQ(ControlsSubState::curSelected, start);
    for (int i = 0; i < 5; ++i) {
        quickTap(K::DOWN);
        keys.step();
    }
    EXPECT_EQ(ControlsSubState::curSelected, held);
}

// Which screen on top keeps taps: menus do, over the play screen too (its
// pause menu); the play screen itself does not, nor does a fade over it.
TEST_F(KeyTapsTest, MenusKeepTapsAndThePlayScreenDoesNot) {
    auto play = rt::make<PlayState>();
    auto hub = rt::make<OptionsState>();
    EXPECT_FALSE(KeyTaps::keptOver(nullptr));
    EXPECT_TRUE(KeyTaps::keptOver(hub.get()));
    EXPECT_FALSE(KeyTaps::keptOver(play.get()));
    play->subState = rt::make<CustomFadeTransition>(0.6, true);
    EXPECT_FALSE(KeyTaps::keptOver(play.get()));
    play->subState = rt::make<PxSubState>();
    EXPECT_TRUE(KeyTaps::keptOver(play.get()));
    hub->subState = rt::make<CustomFadeTransition>(0.6, false);
    EXPECT_TRUE(KeyTaps::keptOver(hub.get()));
    play->subState = nullptr;
    hub->subState = nullptr;
}

} // namespace
