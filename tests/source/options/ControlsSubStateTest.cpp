// The controls page in a running game, driven by keys: its rows and key
// columns as they settle, the selection that skips titles, rebinding with
// its clashes and time-out, putting the default keys back, and the new keys
// reaching play and the saved bindings once the page is left.
#include "../MenuKeysFixture.h"

#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "source/Alphabet.h"
#include "source/AttachedText.h"
#include "source/Controls.h"
#include "source/options/ControlsSubState.h"
#include "source/options/OptionsState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using K = PxKey;

// Runs the controls page inside a stepped game and drives it with key taps. The selected row, the
// lit column and the default key map are static, so they outlive a page and a test; SetUp and
// TearDown put them back, otherwise one test's last row would be the next one's first. Most tests
// call openPage, tap keys, then compare the page's texts (shown) with the live bindings (bound).
class ControlsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With -1 the page counts as never opened, and it then picks the first control, row 1, by
        // itself.
        ControlsSubState::curSelected = -1;
        ControlsSubState::curAlt = false;
        // Held before loadDefaultKeys runs below, so that TearDown can give back what was there
        // earlier.
        savedDefaults_ = ClientPrefs::defaultKeys;
        keys.setUp("tamblo_controls_");
        // As the game does at start, before any saved bindings are read.
        ClientPrefs::loadDefaultKeys();
        keys.open(rt::make<PlayLobby>());
    }
    void TearDown() override {
        keys.tearDown();
        ClientPrefs::defaultKeys = savedDefaults_;
        ControlsSubState::curSelected = -1;
        ControlsSubState::curAlt = false;
        // Only the test that goes through the options hub moves this one, but it is static too and
        // is reset for all.
        OptionsState::curSelected = 0;
    }

    rt::Ref<ControlsSubState> openPage() {
        rt::Ref<ControlsSubState> page = keys.over(rt::make<ControlsSubState>());
        // ACCEPT is ignored in a page's first frames, so these five must pass before a test may
        // start a rebind.
        keys.frames(5);
        return page;
    }
    // The key texts of a control row, first and second column.
    static std::pair<AttachedText*, AttachedText*> inputs(ControlsSubState& page, int row) {
        // Key texts carry no row number; the link is the row object each one tracks. Pointers are
        // compared, and a row that no text tracks gives two nulls, which is how tests recognise
        // titles and spacers.
        Alphabet* rowText = page.grpOptions->member(row);
        std::pair<AttachedText*, AttachedText*> found{nullptr, nullptr};
        for (auto& t : page.grpInputs)
            if (t->sprTracker.get() == rowText) found.first = t.get();
        for (auto& t : page.grpInputsAlt)
            if (t->sprTracker.get() == rowText) found.second = t.get();
        return found;
    }
    static std::string shown(ControlsSubState& page, int row) {
        auto [first, second] = inputs(page, row);
        // A missing text shows as "?", which differs from the "---" of an unbound slot, so a lost
        // text fails the comparison instead of crashing on a null pointer.
        return (first ? first->text : "?") + " | " + (second ? second->text : "?");
    }
    static std::vector<int> bound(const char* name) {
        std::vector<int> out;
        // Read from the live map in slot order, first column first. An unbound slot counts as
        // K::NONE, so a cleared second key gives {key, NONE} and not a shorter list.
        for (const rt::Dynamic& k : ClientPrefs::keyBinds->get(rt::Dynamic(name)).asArray()->items)
            out.push_back(k.asInt());
        return out;
    }
    // Steps frames until no menu sound plays (at most four seconds).
    void quiet() {
        // Lets earlier sounds run out, so that a later count of one confirmMenu belongs to the
        // action under test. The frame limit keeps a sound that never ends from hanging the test.
        for (int i = 0; i < 240 && keys.playing("confirmMenu") + keys.playing("scrollMenu") > 0; ++i) keys.step();
    }
    // ACCEPT on the selected row, then `key` pressed while the page waits.
    void rebind(ControlsSubState& page, int key) {
        // Binds into whichever slot curSelected and curAlt point at, so callers move there first.
        // A failed ASSERT leaves only this helper, not the calling test.
        keys.tap(K::ENTER);
        ASSERT_TRUE(page.rebindingKey);
        keys.tap(key);
        ASSERT_FALSE(page.rebindingKey);
        keys.step();
    }

    menutest::MenuKeys keys;

private:
    rt::Ref<rt::Map> savedDefaults_;
};

TEST_F(ControlsPageTest, RowsUnderTheirTitlesWithTheTwoKeysOfEachControl) {
    rt::Ref<ControlsSubState> page = openPage();
    ControlsSubState& p = *page;
    ASSERT_EQ(p.optionShit.size(), 27u);
    ASSERT_EQ(p.grpOptions->length, 27);
    // Seventeen controls have one text per column; the other ten of the 27 rows are titles,
    // spacers and the reset row.
    EXPECT_EQ(p.grpInputs.size(), 17u);
    EXPECT_EQ(p.grpInputsAlt.size(), 17u);
    EXPECT_EQ(ControlsSubState::defaultKey, "Reset to Default Keys");

    struct Row {
        // Rows are found by index because labels repeat: "Up" is both row 9 under UI and row 19
        // under VOLUME.
        int index;
        const char* label;
        bool bold;
        const char* keys; // "" for a row without key texts
    };
    const Row rows[] = {
        {0, "NOTES", false, ""},          {1, "Left", true, "A | Left"},    {4, "Right", true, "D | Right"},
        {5, "", false, ""},               {6, "UI", false, ""},             {9, "Up", true, "W | Up"},
        {12, "Reset", true, "R | ---"},   {13, "Accept", true, "Space | Enter"},
        {14, "Back", true, "BckSpc | Escape"},                              {17, "VOLUME", false, ""},
        {19, "Up", true, "#+ | Plus"},    {23, "Key 1", true, "7 | ---"},   {24, "Key 2", true, "8 | ---"},
        {25, "", false, ""},              {26, "Reset to Default Keys", true, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        Alphabet& text = *p.grpOptions->member(r.index);
        EXPECT_EQ(text.text, r.label);
        EXPECT_EQ(text.isBold, r.bold);
        EXPECT_TRUE(text.isMenuItem);
        EXPECT_EQ(text.yMult, 60);
        const bool centred = std::string(r.keys).empty();
        if (centred) {
            EXPECT_FALSE(inputs(p, r.index).first);
            // Centred on a width of 1280: a text 400 wide would get forceX 440. The tolerance
            // absorbs rounding in the division.
            EXPECT_NEAR(text.forceX, (1280 - text.get_width()) / 2, 1e-9);
            EXPECT_EQ(text.yAdd, -55);
        } else {
            EXPECT_EQ(shown(p, r.index), r.keys);
            EXPECT_EQ(text.forceX, 200);
            EXPECT_EQ(text.yAdd, 0);
        }
    }
}

TEST_F(ControlsPageTest, RowsSettleSeventyEightApartWithTheirKeysAboveAndRight) {
    rt::Ref<ControlsSubState> page = openPage();
    ControlsSubState& p = *page;
    keys.frames(120);
    // The selected row rests at 345.6 and its neighbours 78 away, so row 2 settles at 423.6. Title
    // row 0 sits one step up and a further 55 higher through its yAdd, at 212.6.
    EXPECT_NEAR(p.grpOptions->member(1)->y, 345.6, 1e-4) << "the selected row";
    EXPECT_NEAR(p.grpOptions->member(2)->y, 345.6 + 78, 1e-4);
    EXPECT_NEAR(p.grpOptions->member(0)->y, 345.6 - 78 - 55, 1e-4) << "a title, raised";
    EXPECT_EQ(p.grpOptions->member(1)->x, 200);

    // While the rows glide, the key texts keep their place beside them.
    keys.tap(K::DOWN);
    // Checked on each of four moving frames and with exact equality: a key text placed from the
    // row's position of the frame before would lag and fail here.
    for (int frame = 0; frame < 4; ++frame) {
        keys.step();
        for (int row : {1, 2, 3}) {
            Alphabet& text = *p.grpOptions->member(row);
            auto [first, second] = inputs(p, row);
            EXPECT_EQ(first->x, text.x + 400);
            EXPECT_EQ(second->x, text.x + 650);
            EXPECT_EQ(first->y, text.y - 55);
            EXPECT_EQ(second->y, text.y - 55);
        }
    }
    // Shows the loop above really saw motion: row 2 started at 423.6 and is still more than a
    // pixel short of 345.6.
    EXPECT_GT(p.grpOptions->member(2)->y, 345.6 + 1) << "still on its way";

    // The first UP goes from row 2 to row 1; the second skips title row 0 and wraps to row 26.
    keys.tap(K::UP);
    keys.tap(K::UP); // to "Reset to Default Keys"
    keys.frames(120);
    // 345.6 less the 55 by which centred rows are raised.
    EXPECT_NEAR(p.grpOptions->member(26)->y, 290.6, 1e-4) << "a centred row, selected";
}

TEST_F(ControlsPageTest, TheSelectionSkipsTitlesAndSpacersAndWraps) {
    rt::Ref<ControlsSubState> page = openPage();
    ControlsSubState& p = *page;
    EXPECT_EQ(ControlsSubState::curSelected, 1) << "the first opening: the first control";
    EXPECT_EQ(p.grpOptions->member(1)->alpha, 1);
    EXPECT_EQ(p.grpOptions->member(2)->alpha, 0.6);
    // A key text is fully lit only when its row is selected and its column is the current one; the
    // other column of the same row stays at 0.6.
    EXPECT_EQ(inputs(p, 1).first->alpha, 1);
    EXPECT_EQ(inputs(p, 1).second->alpha, 0.6);

    struct Move {
        int key;
        int row;
    };
    // UP from 1 passes title 0 and wraps to 26, and DOWN from there returns to 1. DOWN from 4
    // passes spacer 5 and title 6 to land on 7, and UP takes the same jump back.
    for (const Move m : {Move{K::UP, 26}, Move{K::DOWN, 1}, Move{K::DOWN, 2}, Move{K::DOWN, 3}, Move{K::DOWN, 4},
                         Move{K::DOWN, 7}, Move{K::UP, 4}, Move{K::DOWN, 7}, Move{K::DOWN, 8}}) {
        keys.tap(m.key);
        EXPECT_EQ(ControlsSubState::curSelected, m.row);
    }
    EXPECT_EQ(p.grpOptions->member(8)->alpha, 1);
    EXPECT_EQ(p.grpOptions->member(6)->alpha, 1) << "a title keeps its look";

    // Left and right switch the lit column of the selected row.
    keys.tap(K::RIGHT);
    EXPECT_TRUE(ControlsSubState::curAlt);
    EXPECT_EQ(inputs(p, 8).first->alpha, 0.6);
    EXPECT_EQ(inputs(p, 8).second->alpha, 1);
    keys.tap(K::DOWN);
    EXPECT_EQ(inputs(p, 9).second->alpha, 1) << "the column stays as rows change";
    keys.tap(K::LEFT);
    EXPECT_FALSE(ControlsSubState::curAlt);
    EXPECT_EQ(inputs(p, 9).first->alpha, 1);

    // A new page resumes the row and column.
    p.close();
    keys.step();
    // Opened without openPage, whose five frames would use up the very stretch in which ACCEPT
    // must be ignored.
    rt::Ref<ControlsSubState> again = keys.over(rt::make<ControlsSubState>());
    EXPECT_EQ(ControlsSubState::curSelected, 9);
    EXPECT_EQ(again->grpOptions->member(9)->alpha, 1);
    // ACCEPT in its first frames does not start a wait.
    keys.tap(K::ENTER);
    EXPECT_FALSE(again->rebindingKey);
}

TEST_F(ControlsPageTest, AnyKeyPressedWhileWaitingIsBound) {
    rt::Ref<ControlsSubState> page = openPage();
    ControlsSubState& p = *page;
    struct Case {
        int key;
        std::vector<int> noteLeft;
        const char* texts;
    };
    // The cases run in order on one row and each starts from the last one's result. Beginning with
    // A | Left, binding Left to the first column empties the second, which then stays NONE through
    // the remaining cases.
    const Case cases[] = {
        // The key of the other column moves over: that column lets go.
        {K::LEFT, {K::LEFT, K::NONE}, "Left | ---"},
        // Another control's key: both have it.
        {K::D, {K::D, K::NONE}, "D | ---"},
        // BACK's keys are bound, not obeyed.
        {K::ESCAPE, {K::ESCAPE, K::NONE}, "Escape | ---"},
        {K::BACKSPACE, {K::BACKSPACE, K::NONE}, "BckSpc | ---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts);
        quiet();
        keys.tap(K::ENTER);
        ASSERT_TRUE(p.rebindingKey);
        EXPECT_EQ(inputs(p, 1).first->alpha, 0) << "the waiting slot is hidden";
        EXPECT_EQ(inputs(p, 1).second->alpha, 0.6);
        keys.tap(c.key);
        EXPECT_FALSE(p.rebindingKey);
        if (keys.audio) { EXPECT_EQ(keys.playing("confirmMenu"), 1); }
        keys.step();
        EXPECT_EQ(bound("note_left"), c.noteLeft);
        EXPECT_EQ(shown(p, 1), c.texts);
        EXPECT_EQ(inputs(p, 1).first->alpha, 1);
        EXPECT_EQ(keys.world.game->_state->subState.get(), &p) << "the page stays open";
    }
    // Clashes are settled only within one control: D and BACK's two keys went to note_left in
    // turn, yet their first owners still hold them.
    EXPECT_EQ(bound("note_right"), (std::vector<int>{K::D, K::RIGHT}));
    EXPECT_EQ(bound("back"), (std::vector<int>{K::BACKSPACE, K::ESCAPE}));

    // The second column.
    keys.tap(K::RIGHT);
    rebind(p, K::Q);
    // The first slot still has Backspace from the last case of the loop; only the lit column
    // changes.
    EXPECT_EQ(bound("note_left"), (std::vector<int>{K::BACKSPACE, K::Q}));
    EXPECT_EQ(shown(p, 1), "BckSpc | Q");
    EXPECT_EQ(inputs(p, 1).first->alpha, 0.6);
    EXPECT_EQ(inputs(p, 1).second->alpha, 1);
}

TEST_F(ControlsPageTest, AfterFiveSecondsTheWaitEndsWithNothingChanged) {
    rt::Ref<ControlsSubState> page = openPage();
    ControlsSubState& p = *page;
    keys.tap(K::DOWN);
    keys.tap(K::ENTER);
    ASSERT_TRUE(p.rebindingKey);
    // 290 frames are about 4.8 seconds, just under the limit; the 15 further on make about 5.1,
    // just over it.
    keys.frames(290); // the game steps a sixtieth of a second a frame
    EXPECT_TRUE(p.rebindingKey);
    EXPECT_EQ(inputs(p, 2).first->alpha, 0);
    keys.frames(15);
    EXPECT_FALSE(p.rebindingKey);
    EXPECT_EQ(p.bindingTime, 0);
    EXPECT_EQ(inputs(p, 2).first->alpha, 1);
    EXPECT_EQ(bound("note_down"), (std::vector<int>{K::S, K::DOWN}));
    EXPECT_EQ(shown(p, 2), "S | Down");
    // Browsing again.
    keys.tap(K::DOWN);
    EXPECT_EQ(ControlsSubState::curSelected, 3);
}

TEST_F(ControlsPageTest, ResetToDefaultKeysPutsEveryControlBackAndKeepsTheSelection) {
    rt::Ref<ControlsSubState> page = openPage();
    ControlsSubState& p = *page;
    // Row 1 is selected with the first column lit, so Q replaces A and Left stays in the second
    // slot.
    rebind(p, K::Q);
    keys.tap(K::DOWN);
    keys.tap(K::RIGHT);
    rebind(p, K::X); // note_down's second key
    ASSERT_EQ(bound("note_left"), (std::vector<int>{K::Q, K::LEFT}));
    ASSERT_EQ(bound("note_down"), (std::vector<int>{K::S, K::X}));

    keys.tap(K::UP);
    keys.tap(K::UP); // over the title to the last row
    ASSERT_EQ(ControlsSubState::curSelected, 26);
    // The two rebinds and the moves made sounds; they must end before the single confirmMenu of
    // the reset is counted below.
    quiet();
    keys.tap(K::ENTER);
    keys.step();
    // On this row ACCEPT acts at once and starts no wait for a key.
    EXPECT_FALSE(p.rebindingKey);
    EXPECT_EQ(bound("note_left"), (std::vector<int>{K::A, K::LEFT}));
    EXPECT_EQ(bound("note_down"), (std::vector<int>{K::S, K::DOWN}));
    EXPECT_EQ(shown(p, 1), "A | Left");
    EXPECT_EQ(shown(p, 2), "S | Down");
    // The reset makes new key texts; old ones left in the group would push the count past 17.
    EXPECT_EQ(p.grpInputs.size(), 17u) << "the old texts are gone";
    EXPECT_EQ(ControlsSubState::curSelected, 26);
    EXPECT_TRUE(ControlsSubState::curAlt);
    EXPECT_EQ(p.grpOptions->member(26)->alpha, 1);
    if (keys.audio) { EXPECT_EQ(keys.playing("confirmMenu"), 1); }
    EXPECT_TRUE(playtest::PlayWorld::traced("Reloaded keys: "));

    // Rebinding after the reset leaves the defaults as they were.
    keys.tap(K::DOWN);
    // DOWN wraps from row 26 to row 1 and the second column is still lit, so Z takes the place of
    // Left.
    rebind(p, K::Z);
    EXPECT_EQ(bound("note_left"), (std::vector<int>{K::A, K::Z}));
    // If the live bindings shared their arrays with the defaults after a reset, Z would show up
    // here and the next reset would restore the wrong key.
    rt::Array* defaults = ClientPrefs::defaultKeys->get(rt::Dynamic("note_left")).asArray();
    EXPECT_EQ(defaults->get(1), rt::Dynamic(K::LEFT));
}

TEST_F(ControlsPageTest, LeavingAppliesTheNewKeysToPlayAndTheHubSavesThem) {
    OptionsState::curSelected = 1; // "Controls"
    rt::Ref<OptionsState> hub = keys.open(rt::make<OptionsState>());
    keys.frames(2);
    keys.tap(K::ENTER);
    keys.step();
    // This raw pointer is good only while the hub holds the page as its substate, so it is not
    // used after the page is left.
    auto* page = dynamic_cast<ControlsSubState*>(hub->subState.get());
    ASSERT_TRUE(page);
    keys.frames(5);
    rebind(*page, K::Q);
    // The page itself still moves with the keys it opened with.
    keys.tap(K::Q);
    // Q is already in the bindings, but the player's controls take it up only when the page is
    // left.
    EXPECT_FALSE(PlayerSettings::player1->controls->get_NOTE_LEFT_P());

    keys.tap(K::ESCAPE);
    keys.step();
    ASSERT_FALSE(hub->subState);
    EXPECT_TRUE(std::filesystem::exists(keys.user->root / "mosswick99" / "controls_v2.sol"));

    rt::Ref<PlayState> play = keys.world.play();
    ASSERT_EQ(keys.world.game->_state.get(), play.get());
    // Pressed and held for one step rather than tapped, so the just-pressed control is read in the
    // frame where it is set.
    keys.press(K::Q);
    keys.step();
    EXPECT_TRUE(play->getControl("NOTE_LEFT_P"));
    keys.release(K::Q);
    keys.step();

    // What a new run of the program reads.
    ClientPrefs::keyBinds = ClientPrefs::builtInKeyBinds();
    // The bindings in memory were just put back to the built-in ones and the save is read again
    // from disk, so Q can reach note_left only through the file the hub wrote.
    PxG::save = menutest::MenuKeys::savedOnDisk();
    ClientPrefs::loadPrefs();
    EXPECT_EQ(bound("note_left"), (std::vector<int>{K::Q, K::LEFT}));
}

} // namespace
