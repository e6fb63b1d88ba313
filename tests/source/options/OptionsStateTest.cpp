// The options hub in a running game: its entries and arrows, the pages it
// opens, the selection it keeps between visits and the saves it writes.
#include "../MenuKeysFixture.h"

#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/util/PxAxes.h"
#include "source/Alphabet.h"
#include "source/Discord.h"
#include "source/MainMenuState.h"
#include "source/options/ControlsSubState.h"
#include "source/options/CustomOptionSubState.h"
#include "source/options/GameplaySettingsSubState.h"
#include "source/options/GraphicsSettingsSubState.h"
#include "source/options/NoteOffsetState.h"
#include "source/options/NotesSubState.h"
#include "source/options/OptionsState.h"
#include "source/options/VisualsUISubState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using K = PxKey;
namespace fs = std::filesystem;

// Runs the options hub inside a game, choosing entries by key and checking which page or state
// follows. Pages open as substates over the hub and close back to it, while the delay adjuster and
// the main menu replace the hub as the current state. The selection is static, so a new hub starts
// from it, and the fixture sets it to 0 around each test. Saving is judged by whether the file on
// disk exists, not by its contents.
class HubTest : public ::testing::Test {
protected:
    void SetUp() override {
        OptionsState::curSelected = 0;
        keys.setUp("tamblo_hub_");
    }
    void TearDown() override {
        keys.tearDown();
        OptionsState::curSelected = 0;
    }

    rt::Ref<OptionsState> openHub() {
        rt::Ref<OptionsState> hub = keys.open(rt::make<OptionsState>());
        keys.frames(2);
        return hub;
    }
    template <class S>
    S* screen() const {
        // Null while the game is on a state of another type, which is what lets reaches() poll
        // with it.
        return dynamic_cast<S*>(keys.world.game->_state.get());
    }
    template <class S>
    bool reaches(double seconds) {
        // Counts 60 frames to a second and stops as soon as the state appears, so the time given
        // is an upper limit: reaches(2) steps at most 120 frames.
        for (int i = 0; i < int(seconds * 60) && !screen<S>(); ++i) keys.step();
        return screen<S>() != nullptr;
    }
    fs::path saveFile() const { return keys.user->root / "mosswick99" / "tamblo.sol"; }

    menutest::MenuKeys keys;
};

TEST_F(HubTest, SevenCentredEntriesWithArrowsBesideTheSelectedOne) {
    rt::Ref<OptionsState> hub = openHub();
    ASSERT_EQ(hub->grpOptions->length, 7);
    const std::vector<std::string> expected = {"Note Colors", "Controls", "Adjust Delay and Combo", "Graphics",
                                               "Visuals and UI", "Gameplay", "Custom Settings"};
    EXPECT_EQ(hub->options, expected);
    for (int i = 0; i < 7; ++i) {
        Alphabet* label = hub->grpOptions->member(i);
        SCOPED_TRACE(expected[size_t(i)]);
        EXPECT_EQ(label->text, expected[size_t(i)]);
        EXPECT_TRUE(label->isBold);
        EXPECT_FALSE(label->isMenuItem);
        const double centredY = (720 - label->get_height()) / 2;
        // Offsets from the centred height run from -300 for entry 0 through 0 for entry 3 to 300
        // for entry 6, so the seven stand evenly about the middle. The label's own height is taken
        // out first.
        EXPECT_NEAR(label->y - centredY, 100 * (i - 3.5) + 50, 1e-9);
        EXPECT_NEAR(label->x, (1280 - label->get_width()) / 2, 1e-9);
        EXPECT_EQ(label->alpha, i == 0 ? 1 : 0.6);
    }
    Alphabet* first = hub->grpOptions->member(0);
    EXPECT_EQ(hub->selectorLeft->text, ">");
    EXPECT_EQ(hub->selectorRight->text, "<");
    EXPECT_EQ(hub->selectorLeft->x, first->x - 63);
    // The right arrow depends on the label's width, so it has to be placed again whenever the
    // selection changes.
    EXPECT_EQ(hub->selectorRight->x, first->x + first->get_width() + 15);
    EXPECT_EQ(hub->selectorLeft->y, first->y);
    ASSERT_TRUE(DiscordClient::currentPresence());
    EXPECT_EQ(DiscordClient::currentPresence()->details, "Options Menu");
    EXPECT_FALSE(DiscordClient::currentPresence()->state);
    EXPECT_TRUE(fs::exists(saveFile())) << "the hub saves when it is made";
}

TEST_F(HubTest, UpFromTheFirstEntrySelectsTheLastAndTheArrowsFollow) {
    rt::Ref<OptionsState> hub = openHub();
    keys.tap(K::UP);
    keys.step();
    EXPECT_EQ(OptionsState::curSelected, 6);
    Alphabet* custom = hub->grpOptions->member(6);
    EXPECT_EQ(custom->text, "Custom Settings");
    EXPECT_EQ(custom->alpha, 1);
    EXPECT_EQ(hub->grpOptions->member(0)->alpha, 0.6);
    EXPECT_EQ(hub->selectorLeft->x, custom->x - 63);
    EXPECT_EQ(hub->selectorRight->x, custom->x + custom->get_width() + 15);
    EXPECT_EQ(hub->selectorLeft->y, custom->y);
    EXPECT_EQ(hub->selectorRight->y, custom->y);
    keys.tap(K::DOWN);
    EXPECT_EQ(OptionsState::curSelected, 0);
}

TEST_F(HubTest, ANewHubOpensOnTheEntryTheLastWasLeftOn) {
    openHub();
    // From entry 0, five presses reach entry 5, which is neither the default nor an end of the
    // list.
    for (int i = 0; i < 5; ++i) keys.tap(K::DOWN);
    keys.tap(K::ESCAPE);
    ASSERT_TRUE(reaches<MainMenuState>(2));
    rt::Ref<OptionsState> hub = openHub();
    EXPECT_EQ(OptionsState::curSelected, 5);
    EXPECT_EQ(hub->grpOptions->member(5)->alpha, 1);
    EXPECT_EQ(hub->grpOptions->member(0)->alpha, 0.6);
    EXPECT_EQ(hub->selectorLeft->y, hub->grpOptions->member(5)->y);
}

TEST_F(HubTest, EachEntryOpensItsPageAndBackComesHome) {
    // One check per entry, in the hub's order. Entry 2 has none because it leads to a whole state
    // and not a substate; it is tried on its own after the loop.
    const std::function<bool(PxSubState*)> pages[] = {
        [](PxSubState* s) { return dynamic_cast<NotesSubState*>(s) != nullptr; },
        [](PxSubState* s) { return dynamic_cast<ControlsSubState*>(s) != nullptr; },
        nullptr,
        [](PxSubState* s) { return dynamic_cast<GraphicsSettingsSubState*>(s) != nullptr; },
        [](PxSubState* s) { return dynamic_cast<VisualsUISubState*>(s) != nullptr; },
        [](PxSubState* s) { return dynamic_cast<GameplaySettingsSubState*>(s) != nullptr; },
        [](PxSubState* s) { return dynamic_cast<CustomOptionSubState*>(s) != nullptr; },
    };
    rt::Ref<OptionsState> hub = openHub();
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        if (!pages[i]) {
            // The cursor still has to pass the skipped entry, or each later ENTER would open the
            // page before the one expected.
            keys.tap(K::DOWN);
            continue;
        }
        keys.tap(K::ENTER);
        keys.step();
        ASSERT_TRUE(pages[i](hub->subState.get()));
        keys.tap(K::ESCAPE);
        keys.step();
        EXPECT_FALSE(hub->subState) << "BACK closes the page";
        keys.tap(K::DOWN);
    }
    // A name that matches no entry must ask for no page.
    hub->openSelectedSubstate("Sound");
    EXPECT_FALSE(hub->_requestedSubState);

    // Set before the hub is made, so the new hub opens on the adjuster's entry.
    OptionsState::curSelected = 2;
    openHub();
    keys.tap(K::ENTER);
    // The way there passes through a loading step, hence a longer limit than for the other
    // switches.
    ASSERT_TRUE(reaches<NoteOffsetState>(3));
    EXPECT_EQ(Paths::currentLevel, "shared") << "through the loading step";
    keys.frames(50);
    keys.tap(K::ESCAPE);
    ASSERT_TRUE(reaches<OptionsState>(2)) << "the adjuster returns to a new hub";
    EXPECT_EQ(OptionsState::curSelected, 2);
}

TEST_F(HubTest, ClosingAPageRewritesTheSaveEvenWithNothingChanged) {
    rt::Ref<OptionsState> hub = openHub();
    // The hub already saved when it was made. Removing that file, and asserting that it was there,
    // means a file found later must be a new write.
    ASSERT_TRUE(fs::remove(saveFile()));
    OptionsState::curSelected = 6;
    // Writing the static alone does not touch the hub that is already open; this call brings it up
    // to date.
    hub->changeSelection();
    keys.tap(K::ENTER);
    keys.step();
    ASSERT_TRUE(hub->subState);
    EXPECT_FALSE(fs::exists(saveFile())) << "an open page saves nothing";
    keys.tap(K::ESCAPE);
    keys.step();
    EXPECT_TRUE(fs::exists(saveFile()));
}

} // namespace
