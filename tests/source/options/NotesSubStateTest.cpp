// The note colours page in a running game, driven by keys: the lane and
// component cursors, stepping and holding a value within its range, the
// colour shift each lane's preview takes, resetting, and the values the hub
// saves when the page closes.
#include "../MenuKeysFixture.h"

#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "source/Alphabet.h"
#include "source/ColorSwap.h"
#include "source/options/NotesSubState.h"
#include "source/options/OptionsState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using K = PxKey;

// Opens the note colours page over a lobby and drives it by keys, comparing its cursors, numbers
// and shaders with the values in ClientPrefs::arrowHSV. The page has two modes: while choosing,
// the arrows move the lane and component cursors, and while editing, told by changingNote, LEFT
// and RIGHT change the selected value. A change goes through curValue to the stored whole number,
// the shown text and the lane's ColorSwap. The two cursors are static and outlive a page, so they
// are set to zero around each test. Sound counts are checked only where there is an audio device.
class NotesPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        NotesSubState::curSelected = NotesSubState::typeSelected = 0;
        keys.setUp("tamblo_notes_");
        keys.open(rt::make<PlayLobby>());
    }
    void TearDown() override {
        // The held-key test may stop early at 240 frames a second. The draw rate comes down first,
        // so that it doesn't exceed the update rate on the way back.
        PxG::set_drawFramerate(60);
        PxG::set_updateFramerate(60);
        keys.tearDown();
        NotesSubState::curSelected = NotesSubState::typeSelected = 0;
        // The hub test below opens "Note Colors" by pressing ENTER on the first entry, which needs
        // this at 0.
        OptionsState::curSelected = 0;
    }

    // Opened over the lobby, past the frames in which ACCEPT is ignored.
    rt::Ref<NotesSubState> openPage() {
        rt::Ref<NotesSubState> page = keys.over(rt::make<NotesSubState>());
        keys.frames(5);
        return page;
    }
    // Puts a new array in the lane's place, so all three values have to be given even when a test
    // is about one.
    static void setHSV(int lane, int hue, int saturation, int brightness) {
        ClientPrefs::arrowHSV->set(lane, rt::Dynamic(rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{
                                             hue, saturation, brightness})));
    }
    static int stored(int lane, int component) {
        return ClientPrefs::arrowHSV->get(lane).asArray()->get(component).asInt();
    }
    static Alphabet& number(NotesSubState& page, int lane, int component) {
        // The numbers lie in one flat group, three to a lane: lane 2, saturation is member 2 * 3 +
        // 1 = 7.
        return *page.grpNumbers->member(lane * 3 + component);
    }
    // Steps frames until no menu sound plays (at most two seconds).
    void quiet() {
        // playing() would also count sounds left over from earlier keys, so this runs before a
        // press whose own sounds are to be counted.
        for (int i = 0; i < 120 && keys.playing("scrollMenu") + keys.playing("cancelMenu") > 0; ++i) keys.step();
    }
    // Needs a page that is in choosing mode and already takes ACCEPT, since the same key stops
    // editing. It returns void because a gtest ASSERT may stand only in such a function; a failure
    // leaves this helper and not the calling test.
    void enterEditing(NotesSubState& page) {
        keys.tap(K::ENTER);
        keys.step();
        ASSERT_TRUE(page.changingNote);
    }

    menutest::MenuKeys keys;
};

TEST_F(NotesPageTest, EachLaneShowsItsNoteAndItsThreeValuesThroughItsOwnColourShift) {
    setHSV(2, 90, -50, 25);
    // The page takes up the static cursors when it is made, so they are set before it is opened.
    NotesSubState::curSelected = 2;
    NotesSubState::typeSelected = 1;
    rt::Ref<NotesSubState> page = keys.over(rt::make<NotesSubState>());
    NotesSubState& p = *page;

    ASSERT_EQ(p.grpNotes->length, 4);
    ASSERT_EQ(p.grpNumbers->length, 12);
    ASSERT_EQ(p.shaderArray.size(), 4u);
    const char* clips[] = {"purple0", "blue0", "green0", "red0"};
    for (int lane = 0; lane < 4; ++lane) {
        SCOPED_TRACE(lane);
        PxSprite& note = *p.grpNotes->member(lane);
        // Lanes are 165 pixels apart from 35 down, so lane 2 has its top at 365, the figure used
        // for the heading and the band below.
        const double top = 165 * lane + 35;
        EXPECT_EQ(note.x, 230);
        EXPECT_EQ(note.y, top);
        ASSERT_TRUE(note.frame);
        // rfind from position 0 can match only at the start, so this asks whether the frame name
        // begins with the clip name.
        EXPECT_EQ(note.frame->name->rfind(clips[lane], 0), 0u) << *note.frame->name;
        // The sprite and the ColorSwap share one shader object; that is how a changed value
        // reaches the note on screen.
        EXPECT_EQ(note.shader.get(), p.shaderArray[size_t(lane)]->shader.get());
        EXPECT_EQ(note.alpha, lane == 2 ? 1 : 0.6);
        EXPECT_EQ(note.scale->x(), lane == 2 ? 1 : 0.75);
        for (int c = 0; c < 3; ++c) {
            Alphabet& n = number(p, lane, c);
            EXPECT_TRUE(n.isBold);
            EXPECT_EQ(n.x, 480 + 225 * c);
            EXPECT_EQ(n.y, top + 60);
            EXPECT_EQ(n.alpha, lane == 2 && c == 1 ? 1 : 0.6);
        }
    }
    // The resumed lane and component, its values shown and shifting its note.
    EXPECT_EQ(number(p, 2, 0).text, "90");
    EXPECT_EQ(number(p, 2, 1).text, "-50");
    EXPECT_EQ(number(p, 2, 2).text, "25");
    EXPECT_EQ(number(p, 1, 1).text, "0");
    // curValue holds the selected component, here lane 2's saturation.
    EXPECT_EQ(p.curValue, -50);
    ColorSwap& swap = *p.shaderArray[2];
    // Hue is a share of a full turn, 90 / 360 = 0.25; the other two are shares of 100, so -50
    // gives -0.5.
    EXPECT_DOUBLE_EQ(swap.hue, 0.25);
    EXPECT_DOUBLE_EQ(swap.saturation, -0.5);
    EXPECT_DOUBLE_EQ(swap.brightness, 0.25);
    EXPECT_EQ(p.shaderArray[0]->hue, 0);

    // The heading and the dark band sit on the selected lane.
    EXPECT_EQ(p.hsbText->text, "Hue    Saturation  Brightness");
    EXPECT_FALSE(p.hsbText->isBold);
    EXPECT_EQ(p.hsbText->textSize, 0.65);
    EXPECT_EQ(p.hsbText->x, 470);
    EXPECT_EQ(p.hsbText->y, 365 - 70);
    EXPECT_EQ(p.blackBG->x, 205);
    EXPECT_EQ(p.blackBG->y, 365 - 20);
    EXPECT_EQ(p.blackBG->get_width(), 870);
    EXPECT_EQ(p.blackBG->alpha, 0.4);
}

TEST_F(NotesPageTest, CursorsWrapAndEachMovePlaysItsSound) {
    rt::Ref<NotesSubState> page = openPage();
    struct Move {
        int key;
        int lane, type;
        int sounds; // "scrollMenu" started by the press
    };
    // The rows form one walk: each starts where the row before ended, the first at lane 0 and hue.
    // Changing their order changes the expected cursors.
    const Move moves[] = {
        {K::UP, 3, 0, 2},    // up on the first lane: the last
        {K::DOWN, 0, 0, 2},  // down on the last: the first
        {K::LEFT, 0, 2, 1},  // left on hue: brightness
        {K::RIGHT, 0, 0, 1}, // right on brightness: hue
        {K::RIGHT, 0, 1, 1},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(PxKey::toString(m.key).value_or("?"));
        quiet();
        keys.tap(m.key);
        EXPECT_EQ(NotesSubState::curSelected, m.lane);
        EXPECT_EQ(NotesSubState::typeSelected, m.type);
        EXPECT_EQ(number(*page, m.lane, m.type).alpha, 1);
        EXPECT_EQ(page->grpNotes->member(m.lane)->alpha, 1);
        if (keys.audio) { EXPECT_EQ(keys.playing("scrollMenu"), m.sounds); }
    }
    EXPECT_FALSE(page->changingNote) << "the arrows only move the cursors";
}

TEST_F(NotesPageTest, AStepStaysInsideItsRangeAndTheNumberStaysCentred) {
    struct Case {
        int type;
        int start;
        int key;
        int value;
        const char* text;
        double offsetX; // two glyphs: 20, and 10 more for a minus sign
    };
    // The first four rows press at or next to a limit: hue runs from -180 to 180, the others from
    // -100 to 100. Each glyph after the first adds 20 to the offset and a minus sign adds 10, so
    // "-180" gives 3 * 20 + 10 = 70 and "0" gives 0.
    const Case cases[] = {
        {0, 180, K::RIGHT, 180, "180", 40},  {0, -179, K::LEFT, -180, "-180", 70},
        {1, -100, K::LEFT, -100, "-100", 70}, {2, 100, K::RIGHT, 100, "100", 40},
        {1, 14, K::RIGHT, 15, "15", 20},      {2, -4, K::LEFT, -5, "-5", 30},
        {0, 1, K::LEFT, 0, "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int hsv[3] = {0, 0, 0};
        // The other two components stay at zero, so a step on the wrong one would leave the
        // expected value unmet.
        hsv[c.type] = c.start;
        setHSV(1, hsv[0], hsv[1], hsv[2]);
        NotesSubState::curSelected = 1;
        NotesSubState::typeSelected = c.type;
        rt::Ref<NotesSubState> page = openPage();
        enterEditing(*page);
        keys.tap(c.key);
        keys.step();
        EXPECT_EQ(stored(1, c.type), c.value);
        EXPECT_TRUE(ClientPrefs::arrowHSV->get(1).asArray()->get(c.type).isInt()) << "stored whole";
        Alphabet& shown = number(*page, 1, c.type);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.offset.x(), c.offsetX);
        // The limit of -180 for hue comes to -0.5, half a turn back, while -100 for saturation
        // comes to -1.
        const double expected = c.type == 0 ? c.value / 360.0 : c.value / 100.0;
        ColorSwap& swap = *page->shaderArray[1];
        EXPECT_DOUBLE_EQ(c.type == 0 ? swap.hue : c.type == 1 ? swap.saturation : swap.brightness, expected);
        // Closes this case's page before the next is opened over the lobby; the step lets the
        // closing take effect.
        page->close();
        keys.step();
    }
}

TEST_F(NotesPageTest, AHeldKeyWaitsHalfASecondThenClimbsAtItsRate) {
    struct Case {
        int type;
        int fps;
        double perSecond;
    };
    // Saturation climbs 50 a second and hue 90. Running saturation at both 60 and 240 frames a
    // second shows that the climb follows elapsed time and not the number of frames.
    for (const Case c : {Case{1, 60, 50}, Case{1, 240, 50}, Case{0, 60, 90}}) {
        SCOPED_TRACE(std::to_string(c.type) + " at " + std::to_string(c.fps));
        PxG::set_updateFramerate(c.fps);
        PxG::set_drawFramerate(c.fps);
        // Sets the colours back to zero; the last case left its climbed value in lane 0, and the
        // checks below count from 0.
        ClientPrefs::staticInit();
        NotesSubState::curSelected = 0;
        NotesSubState::typeSelected = c.type;
        rt::Ref<NotesSubState> page = openPage();
        enterEditing(*page);
        quiet();
        // Whole game frames at the rate: their times add up to whole seconds.
        int shown = 0;
        const auto seconds = [&](double s) {
            // A step takes whole milliseconds, so each frame gets the difference between two
            // rounded running times. At 60 a second that is 17, 16, 17, making exactly 50 ms for
            // three frames. shown carries on between calls, so rounding errors don't build up.
            for (int end = shown + int(std::lround(s * c.fps)); shown < end; ++shown)
                keys.step(int(std::lround((shown + 1) * 1000.0 / c.fps) - std::lround(shown * 1000.0 / c.fps)));
        };

        keys.press(K::RIGHT);
        seconds(1.0 / c.fps);
        EXPECT_EQ(stored(0, c.type), 1) << "one step on the press";
        seconds(0.45);
        EXPECT_EQ(stored(0, c.type), 1) << "still inside the half second";
        // The first 0.05 brings the hold to just past half a second, and the second after it runs
        // at full rate: about 51 for saturation and 91 for hue.
        seconds(0.05 + 1);
        EXPECT_NEAR(stored(0, c.type), 1 + c.perSecond, 2);
        // The page climbs in fractions and stores the nearest whole number, so the two may differ
        // by up to one half. Climbing from the rounded value would lose the small gain of each
        // frame.
        EXPECT_NEAR(page->curValue, stored(0, c.type), 0.5) << "kept unrounded";
        EXPECT_TRUE(ClientPrefs::arrowHSV->get(0).asArray()->get(c.type).isInt());
        EXPECT_EQ(number(*page, 0, c.type).text, std::to_string(stored(0, c.type)));

        // The climb has sounds of its own; they must end before the release's single sound can be
        // counted.
        quiet();
        keys.release(K::RIGHT);
        keys.step();
        const int released = stored(0, c.type);
        if (keys.audio) { EXPECT_EQ(keys.playing("scrollMenu"), 1) << "the release is heard"; }
        EXPECT_EQ(page->holdTime, 0);
        // The next press waits its own half second again.
        keys.press(K::RIGHT);
        // 0.4 seconds is less than the wait, so only the step made by the press itself may show. A
        // hold time carried over from the first press would already be climbing.
        seconds(0.4);
        EXPECT_EQ(stored(0, c.type), released + 1);
        keys.release(K::RIGHT);
        keys.step();
        page->close();
        keys.step();
    }
}

TEST_F(NotesPageTest, ResetZeroesTheLaneWhileChoosingAndTheEditedValueWhileEditing) {
    setHSV(3, 40, 50, 60);
    NotesSubState::curSelected = 3;
    rt::Ref<NotesSubState> page = openPage();
    // Choosing: all three.
    keys.tap(K::R);
    EXPECT_EQ(stored(3, 0), 0);
    EXPECT_EQ(stored(3, 1), 0);
    EXPECT_EQ(stored(3, 2), 0);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(number(*page, 3, c).text, "0");
    EXPECT_EQ(page->shaderArray[3]->brightness, 0);

    // Editing saturation: only saturation.
    setHSV(3, 40, 50, 60);
    // RIGHT moves the cursor from hue to saturation, so the edit that follows acts on the middle
    // value.
    keys.tap(K::RIGHT);
    enterEditing(*page);
    keys.tap(K::R);
    keys.step();
    // 40 and 60 are still there, which shows that RESET has a narrower reach while editing than it
    // had above.
    EXPECT_EQ(stored(3, 0), 40);
    EXPECT_EQ(stored(3, 1), 0);
    EXPECT_EQ(stored(3, 2), 60);
    EXPECT_EQ(page->shaderArray[3]->saturation, 0);
    EXPECT_EQ(page->curValue, 0);
    EXPECT_TRUE(page->changingNote);
}

TEST_F(NotesPageTest, AcceptWaitsFiveFramesThenEditsAndBackOrAcceptStopsEditing) {
    rt::Ref<NotesSubState> page = keys.over(rt::make<NotesSubState>());
    // ENTER held down in each of the page's first five frames is ignored.
    for (int frame = 1; frame < 5; ++frame) {
        keys.tap(K::ENTER);
        EXPECT_FALSE(page->changingNote) << "frame " << frame + 1;
    }
    keys.tap(K::ENTER);
    ASSERT_TRUE(page->changingNote) << "the sixth frame takes it";
    EXPECT_EQ(number(*page, 0, 0).alpha, 1);
    EXPECT_EQ(number(*page, 0, 1).alpha, 0) << "only the edited number shows";
    EXPECT_EQ(page->grpNotes->member(1)->alpha, 0);
    // Editing hides the other notes by alpha alone; their unselected size stays.
    EXPECT_EQ(page->grpNotes->member(1)->scale->x(), 0.75);

    // Up and down do nothing while editing.
    keys.tap(K::DOWN);
    EXPECT_EQ(NotesSubState::curSelected, 0);

    for (int leave : {K::ESCAPE, K::ENTER}) {
        // On the first pass the page is already editing from above; on the second the ESCAPE
        // before has ended it, so it has to be entered again.
        if (!page->changingNote) enterEditing(*page);
        quiet();
        keys.tap(leave);
        EXPECT_FALSE(page->changingNote);
        EXPECT_TRUE(keys.world.game->_state->subState) << "the page stays open";
        EXPECT_EQ(number(*page, 0, 1).alpha, 0.6) << "the choosing look is back";
        EXPECT_EQ(page->grpNotes->member(1)->alpha, 0.6);
        if (keys.audio) { EXPECT_EQ(keys.playing("cancelMenu"), 1); }
        keys.step();
    }
    keys.tap(K::ESCAPE);
    keys.step();
    EXPECT_FALSE(keys.world.game->_state->subState) << "BACK while choosing closes";
}

TEST_F(NotesPageTest, TheHubSavesTheColoursAndANewPageResumesWhereTheLastWasLeft) {
    rt::Ref<OptionsState> hub = keys.open(rt::make<OptionsState>());
    keys.frames(2);
    keys.tap(K::ENTER); // "Note Colors"
    keys.step();
    auto* page = dynamic_cast<NotesSubState*>(hub->subState.get());
    ASSERT_TRUE(page);
    keys.frames(5);
    keys.tap(K::DOWN);
    keys.tap(K::DOWN);
    // LEFT from hue wraps round to brightness, saving two presses of RIGHT.
    keys.tap(K::LEFT); // brightness of lane 2
    enterEditing(*page);
    for (int i = 0; i < 3; ++i) keys.tap(K::LEFT);
    // BACK works one level at a time: the first press leaves editing and the second closes the
    // page.
    keys.tap(K::ESCAPE); // stop editing
    keys.tap(K::ESCAPE); // close
    keys.step();
    ASSERT_FALSE(hub->subState);
    EXPECT_EQ(stored(2, 2), -3);

    keys.tap(K::ENTER);
    keys.step();
    // The hub makes a new page on each visit, so the pointer is fetched again; the old one
    // belonged to the page that closed.
    page = dynamic_cast<NotesSubState*>(hub->subState.get());
    ASSERT_TRUE(page);
    EXPECT_EQ(NotesSubState::curSelected, 2);
    EXPECT_EQ(NotesSubState::typeSelected, 2);
    EXPECT_EQ(number(*page, 2, 2).text, "-3");
    EXPECT_EQ(number(*page, 2, 2).alpha, 1);
    EXPECT_DOUBLE_EQ(page->shaderArray[2]->brightness, -0.03);

    // What a new run of the program reads.
    ClientPrefs::staticInit();
    // Zero here proves that memory no longer holds the edit, so the -3 below must have been read
    // from the save.
    ASSERT_EQ(stored(2, 2), 0);
    PxG::save = menutest::MenuKeys::savedOnDisk();
    ClientPrefs::loadPrefs();
    EXPECT_EQ(stored(2, 2), -3);
    EXPECT_EQ(stored(2, 1), 0);
}

} // namespace
