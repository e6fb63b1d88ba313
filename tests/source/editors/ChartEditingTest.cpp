// The chart editor edited and driven as a player does: clicks on the grid,
// the editing operations, the keys of the frame update with the typing
// guard, the vortex keys, the ways out, and the feedback every frame ends
// with (status text, receptors, hitsounds, metronome).
#include "../MenuKeysFixture.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "pixie/util/PxSave.h"
#include "runtime/Json.h"
#include "runtime/Num.h"
#include "pixie/animation/PxAnimationController.h"
#include "source/Conductor.h"
#include "source/Note.h"
#include "source/PlayState.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/Section.h"
#include "source/Song.h"
#include "source/StrumNote.h"
#include "source/TitleState.h"
#include "source/editors/ChartingState.h"
#include "source/editors/EditorPlayState.h"
#include "source/editors/MasterEditorMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace chart_editing_test {

using K = PxKey;

// A note row reads [time in ms, lane, sustain], with a type name as fourth value once it has one;
// an event row reads [time, [[name, value 1, value 2], ...]]. The helper builds both, so arguments
// must come in that order.
rt::Ref<rt::Array> row(std::initializer_list<rt::Dynamic> values) { return rt::make<rt::Array>(values); }

// The rows go in as the same array objects, not copies, so a test that keeps its own reference can
// later ask by pointer which row was selected or deleted.
rt::Ref<Section> section(bool mustHit = true, std::vector<rt::Ref<rt::Array>> rows = {}) {
    auto sec = rt::make<Section>(16);
    sec->mustHitSection = mustHit;
    for (auto& r : rows) sec->sectionNotes->push(rt::Dynamic(r));
    return sec;
}

// The editor's test song at 150 a minute: 100 ms a step, 1600 a section.
rt::Ref<Song> chart(std::vector<rt::Ref<Section>> sections) {
    // The 150 is what all times in these tests rest on: a beat is 60000 / 150 = 400 ms, a step a
    // quarter of that, and 16 steps make a section.
    auto song = rt::make<Song>("Test", rt::make<rt::Array>(), 150);
    song->events = rt::make<rt::Array>();
    for (auto& s : sections) song->notes->push(rt::Dynamic(s));
    return song;
}

class ChartEditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys.setUp("tamblo_chartedit_");
        // Static fields outlive a test, so they are reset before and after each one. A section or
        // vortex mode left behind would change how the next editor behaves.
        resetStatics();
    }
    void TearDown() override {
        keys.tearDown();
        resetStatics();
    }
    static void resetStatics() {
        ChartingState::curSection = 0;
        ChartingState::lastSong.clear();
        ChartingState::vortex = false;
        ChartingState::curQuant = 0;
        PlayState::SONG = nullptr;
    }

    // The song must be in PlayState::SONG before the editor opens, because the editor takes its
    // chart from there and edits that same object. A second call within a test replaces `editor`,
    // so pointers taken from the earlier one should not be used afterwards.
    rt::Ref<ChartingState> open(const rt::Ref<Song>& song) {
        PlayState::SONG = song;
        editor = keys.open(rt::make<ChartingState>());
        return editor;
    }
    // A borrowed pointer, fetched anew on each call because opening another state can put
    // different music in place.
    static PxSound* music() { return PxG::sound->music.get(); }
    PxState* current() const { return keys.world.game->_state.get(); }

    // The mouse over world point (x, y) of the grid, then a left click there.
    void pointAt(double x, double y) {
        // The stage wants screen coordinates, so the camera's scroll is taken off the world point.
        // The frame that follows lets the editor see the new position before a button goes down.
        keys.world.stage->setMousePosition(x - PxG::camera->scroll->x(), y - PxG::camera->scroll->y());
        keys.step();
    }
    void click(double x, double y) {
        pointAt(x, y);
        // The scroll is read again because the frame run by pointAt() may have moved the camera.
        // Press and release then use one and the same screen point.
        const double sx = x - PxG::camera->scroll->x(), sy = y - PxG::camera->scroll->y();
        platform::MouseEvent down(platform::MouseEvent::MOUSE_DOWN, sx, sy);
        keys.world.stage->dispatchEvent(down);
        // Press and release each get a frame of their own. Sent within one frame, the press could
        // be over before the editor's update looked for it.
        keys.step();
        platform::MouseEvent up(platform::MouseEvent::MOUSE_UP, sx, sy);
        keys.world.stage->dispatchEvent(up);
        keys.step();
    }
    // The modifier stays down through the frames that click() runs and goes up only afterwards, so
    // the editor finds it held when it handles the press.
    void clickWith(int modifier, double x, double y) {
        keys.press(modifier);
        click(x, y);
        keys.release(modifier);
    }
    // A key tapped with another held.
    void chord(int modifier, int code) {
        keys.press(modifier);
        keys.tap(code);
        keys.release(modifier);
        // This last frame runs with the modifier already up, so a plain key tapped next is not
        // taken for another chord. The zoom test relies on that when it taps Z right after
        // Control+Z.
        keys.step();
    }
    // Gives the live list of the open editor's chart, so pushing into it edits the chart. The
    // section has to exist, as the result is dereferenced unchecked.
    rt::Array& notesOf(int sec) { return *editor->_song->section(sec)->sectionNotes; }

    menutest::MenuKeys keys;
    rt::Ref<ChartingState> editor;
};

// ---------------------------------------------------------------- editing

TEST_F(ChartEditingTest, AnEventsColumnClickAddsTheChosenEventAndDeletingItClearsTheSelection) {
    open(chart({section()}));
    // The event page's widgets are replaced with ones of known content, since addNote() reads the
    // event's name and values from them. The last argument asks for index ids, which is why "Hey!"
    // is chosen below by the id "3".
    editor->eventDropDown = rt::make<PxUIDropDownMenuCustom>(
        0, 0, PxUIDropDownMenuCustom::makeStrIdLabelArray({"", "Zenlofty Retro ON", "x", "Hey!"}, true));
    editor->eventDropDown->selectSomething("3", "Hey!");
    editor->value1InputText = rt::make<PxUIInputText>(0, 0, 100, "BF");
    editor->value2InputText = rt::make<PxUIInputText>(0, 0, 100, "0.5");
    editor->selectedEventText = rt::make<PxText>(0, 0, 0, std::string());

    // Cells are 40 pixels wide and high. x 20 falls in the first column, which holds events and
    // lies before lane 0; y 85 falls in the cell from 80 to 120, the third step, so the time is 2
    // * 100 = 200 ms.
    click(20, 85);
    rt::Array& events = *editor->_song->events;
    ASSERT_EQ(events.length(), 1);
    EXPECT_EQ(rt::Json::stringify(events.get(0)), R"([200,[["Hey!","BF","0.5"]]])") << "the cell at y 80";
    EXPECT_EQ(editor->curSelectedNote.get(), events.get(0).asArray());
    EXPECT_EQ(editor->selectedEventText->text, "Selected Event: 1 / 1");
    // The event has a marker on the grid, and that marker is what the second click hits. Without
    // it the click would add another event instead of deleting this one.
    ASSERT_EQ(editor->curRenderedNotes->length, 1);

    click(20, 85);
    EXPECT_EQ(events.length(), 0) << "a plain click on the marker deletes its row";
    EXPECT_FALSE(editor->curSelectedNote);
    EXPECT_EQ(editor->selectedEventText->text, "Selected Event: None");

    // An id that is not a number takes the empty event.
    editor->eventDropDown->_selectedId = "many";
    // Lane -1 stands for the events column. The time is given outright, so it stays 10 and is not
    // snapped to a step as a clicked one is. The delete above left the list empty, so the new row
    // is at index 0.
    editor->addNote(rt::Dynamic(10.0), rt::Dynamic(-1));
    EXPECT_EQ(rt::Json::stringify(events.get(0)), R"([10,[["","BF","0.5"]]])");
}

// The mirror lies four lanes away, wrapping within the eight: 2 becomes 6, and 6 becomes 2. Both
// directions are tried, as adding 4 alone would give 10 for lane 6.
TEST_F(ChartEditingTest, ControlPlacesAMirroredNoteForTheOtherSide) {
    struct Case {
        int lane, mirrored;
    } cases[] = {{2, 6}, {6, 2}};
    for (const Case& c : cases) {
        open(chart({section()}));
        // Lane n starts at x (n + 1) * 40, because the events column takes the first 40 pixels;
        // the 5 moves the point inside the cell. y 165 is in the fifth row, hence 400 ms.
        clickWith(K::CONTROL, (c.lane + 1) * 40 + 5, 165);
        // The clicked note is pushed first and its mirror second, so the order of the two rows
        // matters to the checks below.
        ASSERT_EQ(notesOf(0).length(), 2) << c.lane;
        EXPECT_EQ(rt::Json::stringify(notesOf(0).get(0)), "[400," + std::to_string(c.lane) + ",0]");
        EXPECT_EQ(rt::Json::stringify(notesOf(0).get(1)), "[400," + std::to_string(c.mirrored) + ",0]");
        EXPECT_EQ(editor->curSelectedNote.get(), notesOf(0).get(0).asArray()) << "the mirror is not selected";
    }
}

TEST_F(ChartEditingTest, ClicksOnNotesSelectRetypeAndDelete) {
    // The two rows have equal values on purpose: only their addresses tell them apart, so the
    // checks compare pointers.
    auto a = row({400.0, 1, 0.0}), b = row({400.0, 1, 0.0});
    open(chart({section(true, {a, b, row({800.0, 6, 0.0})})}));
    // Two rows of one time and lane: Control+clicks alternate between them.
    std::vector<rt::Array*> picked;
    // Three clicks are needed to see the alternation come round: a, then b, then a again. Control
    // on an existing note only selects, so the count of three rows must not change.
    for (int i = 0; i < 3; ++i) {
        clickWith(K::CONTROL, 90, 170);
        picked.push_back(editor->curSelectedNote.get());
    }
    EXPECT_EQ(picked, (std::vector<rt::Array*>{a.get(), b.get(), a.get()}));
    EXPECT_EQ(notesOf(0).length(), 3);

    // Alt gives the Note page's type to the clicked note.
    editor->currentType = 2;
    // x 285 is lane 6 and y 325 is the row from 320, which is 800 ms: the third row of the
    // section. Its type is added to the row as a name, though currentType is an index.
    clickWith(K::ALT, 7 * 40 + 5, 325);
    EXPECT_EQ(rt::Json::stringify(notesOf(0).get(2)), R"([800,6,0,"Hey!"])");

    // A plain click deletes the first of the two rows there: the selected one.
    editor->curSelectedNote = a;
    click(90, 170);
    EXPECT_EQ(notesOf(0).length(), 2);
    // The rows look alike, so the count alone would not show which one went. The pointer proves
    // that the first was removed and b moved up to index 0.
    EXPECT_EQ(notesOf(0).get(0).asArray(), b.get());
    EXPECT_FALSE(editor->curSelectedNote) << "the selected row went";

    // The dimmed next section takes no click.
    click(90, 700);
    EXPECT_EQ(notesOf(0).length(), 2);
    EXPECT_EQ(notesOf(1).length(), 0);
}

TEST_F(ChartEditingTest, SustainsEventSelectionSectionsAndClearing) {
    open(chart({section(true, {row({0.0, 0, 300.0})})}));
    // The selection refers to the chart's own row, so changeNoteSustain() writes straight into the
    // song.
    editor->curSelectedNote = rt::Ref<rt::Array>(notesOf(0).get(0).asArray());
    editor->changeNoteSustain(100);
    EXPECT_EQ(editor->curSelectedNote->get(2).asFloat(), 400);
    // 400 - 1000 would be -600, which is held at 0.
    editor->changeNoteSustain(-1000);
    EXPECT_EQ(editor->curSelectedNote->get(2).asFloat(), 0) << "never below 0";

    editor->selectedEventText = rt::make<PxText>(0, 0, 0, std::string());
    // One event row can carry several events for the same time; these three are what
    // changeEventSelected() steps through.
    auto subs = row({rt::Dynamic(row({"a", "", ""})), rt::Dynamic(row({"b", "", ""})), rt::Dynamic(row({"c", "", ""}))});
    auto event = row({0.0, rt::Dynamic(subs)});
    editor->curSelectedNote = event;
    // The index runs from 0 to 2 and wraps both ways: 2 + 1 gives 0, and 0 - 1 gives 2. The text
    // counts from 1, so index 2 reads as 3 / 3.
    editor->curEventSelected = 2;
    editor->changeEventSelected(1);
    EXPECT_EQ(editor->curEventSelected, 0);
    editor->changeEventSelected(-1);
    EXPECT_EQ(editor->curEventSelected, 2);
    EXPECT_EQ(editor->selectedEventText->text, "Selected Event: 3 / 3");

    // The two tempos differ so that the new section's bpm shows which of them addSection() takes.
    editor->tempBpm = 120;
    editor->_song->bpm = 130;
    editor->addSection();
    rt::Ref<Section> added = editor->_song->section(editor->_song->notes->length() - 1);
    EXPECT_EQ(added->lengthInSteps, 16);
    EXPECT_EQ(added->bpm, 130) << "the song's tempo";
    EXPECT_TRUE(added->mustHitSection);
    EXPECT_FALSE(added->changeBPM);

    rt::Ref<rt::Array> lists = editor->getNotes();
    ASSERT_EQ(lists->length(), editor->_song->notes->length());
    EXPECT_EQ(lists->get(0).asArray(), &notesOf(0)) << "the sections' own lists";
    editor->_song->events->push(rt::Dynamic(event));
    // Clearing empties the note lists but keeps the sections, since section 0 is still read
    // through notesOf() below.
    editor->clearSong();
    editor->clearEvents();
    EXPECT_EQ(notesOf(0).length(), 0);
    EXPECT_EQ(editor->_song->events->length(), 0);
}

// ---------------------------------------------------------------- navigation

TEST_F(ChartEditingTest, SectionKeysWrapAroundTheChart) {
    open(chart({section(), section()}));  // three with the one appended
    editor->changeSection(2);
    keys.tap(K::D);
    keys.step();
    EXPECT_EQ(ChartingState::curSection, 0) << "D at the last section";
    keys.tap(K::A);
    keys.step();
    EXPECT_EQ(ChartingState::curSection, 2) << "A at the first";
    // Changing section moves the music as well: section 2 starts at 2 * 1600 = 3200 ms.
    EXPECT_EQ(music()->get_time(), 3200);
    editor->changeSection(1);
    // Shift makes the jump four sections. From 1 that is 5, past the last index 2, and the result
    // is the first section, not the remainder 5 % 3 = 2. Going over the end always lands on 0
    // here, however far over.
    chord(K::SHIFT, K::D);
    EXPECT_EQ(ChartingState::curSection, 0) << "four on from 1 of 3";
    keys.tap(K::RIGHT);
    keys.step();
    EXPECT_EQ(ChartingState::curSection, 1);
}

TEST_F(ChartEditingTest, ZoomAndTabKeysStopOrWrapAtTheirEnds) {
    open(chart({section()}));
    // curZoom is an index into the zoom steps, from 0 to 7, not the factor itself. Setting the
    // field changes nothing on screen until updateZoom() runs.
    editor->curZoom = 0;
    editor->updateZoom();
    keys.tap(K::Z);
    keys.step();
    EXPECT_EQ(editor->curZoom, 0);
    editor->curZoom = 7;
    keys.tap(K::X);
    keys.step();
    EXPECT_EQ(editor->curZoom, 7);
    chord(K::CONTROL, K::Z);
    EXPECT_EQ(editor->curZoom, 7) << "Control+Z never zooms";
    keys.tap(K::Z);
    keys.step();
    EXPECT_EQ(editor->curZoom, 6);
    // Index 6 is the factor 16. The text is checked after a real key step, so it also shows that
    // the key refreshed the display.
    EXPECT_EQ(editor->zoomTxt->text, "Zoom: 16x");

    // "Charting" is the last tab and "Song" the first, so one TAB goes over the end and Shift+TAB
    // comes back over the start.
    editor->UI_box->set_selected_tab_id("Charting");
    keys.tap(K::TAB);
    keys.step();
    EXPECT_EQ(editor->UI_box->get_selected_tab_id(), "Song");
    chord(K::SHIFT, K::TAB);
    EXPECT_EQ(editor->UI_box->get_selected_tab_id(), "Charting");
}

TEST_F(ChartEditingTest, HeldWMovesTheMusicBySpeed) {
    open(chart({section(), section(), section()}));
    // Section 2 starts at 3200 ms, so a shorter track could not hold the position each case starts
    // from.
    ASSERT_GT(music()->get_length(), 4000);
    struct Case {
        // The distance is for 60 held frames, backwards in time. Shift goes sixteen times as far
        // as Control, 2800 against 175 ms, and from 3200 that still ends at about 400, clear of
        // the start of the track.
        int modifier;
        double moved;
    } cases[] = {{K::CONTROL, 175}, {K::SHIFT, 2800}};
    for (const Case& c : cases) {
        editor->changeSection(2);
        const double from = music()->get_time();
        keys.press(c.modifier);
        keys.press(K::W);
        keys.frames(60);
        keys.release(K::W);
        keys.release(c.modifier);
        keys.step();
        // The 3 percent leave room for a frame more or less at the press and the release.
        EXPECT_NEAR(from - music()->get_time(), c.moved, c.moved * 0.03) << c.modifier;
        EXPECT_FALSE(music()->get_playing());
    }
}

TEST_F(ChartEditingTest, WhileTypingOnlyTheMouseAndEnterWork) {
    open(chart({section()}));
    auto title = rt::make<PxUIInputText>(0, 0, 100, "Test");
    // The typing guard goes by this list, so a field made by the test has to be added to it before
    // its focus can block the keys.
    editor->blockPressWhileTypingOn.push_back(title);
    title->set_hasFocus(true);
    keys.step();
    // While typing, the mute keys must be an existing but empty list, so a null one fails here.
    EXPECT_TRUE(PxG::sound->muteKeys && PxG::sound->muteKeys->items.empty()) << "volume keys off";
    // W and S are held for several frames because they act for as long as they are down, while the
    // keys after them act once per press.
    for (int code : {K::W, K::S}) {
        keys.press(code);
        keys.frames(5);
        keys.release(code);
    }
    keys.tap(K::SPACE);
    keys.tap(K::D);
    keys.step();
    EXPECT_EQ(music()->get_time(), 0);
    EXPECT_FALSE(music()->get_playing());
    EXPECT_EQ(ChartingState::curSection, 0);
    click(90, 170);
    EXPECT_EQ(notesOf(0).length(), 1) << "the mouse still places notes";

    keys.tap(K::ENTER);
    // ENTER has a second meaning in the editor: with no field in focus it autosaves and starts the
    // song. Three frames are as many as that switch gets in its own test, so a state change would
    // show here.
    keys.frames(3);
    EXPECT_FALSE(title->hasFocus);
    EXPECT_EQ(current(), editor.get()) << "ENTER only ended the typing";
    EXPECT_TRUE(menutest::MenuKeys::savedOnDisk()->data->get("autosave").isNull());

    // An open list: the volume keys are back, the editor's keys still off.
    auto list = rt::make<PxUIDropDownMenuCustom>(0, 0, PxUIDropDownMenuCustom::makeStrIdLabelArray({"a", "b"}));
    editor->blockPressWhileScrolling.push_back(list);
    list->showList(true);
    keys.tap(K::D);
    keys.step();
    EXPECT_EQ(PxG::sound->muteKeys, TitleState::muteKeys);
    EXPECT_EQ(ChartingState::curSection, 0);
}

TEST_F(ChartEditingTest, TheMusicCarriesTheViewOnAndPastTheEndBackToTheStart) {
    open(chart({section()}));  // two with the appended one
    editor->changeSection(1);
    // Section 1 ends at 3200 ms, so 3300 lies in section 2. With two sections that index does not
    // exist yet, and following the music has to create it.
    music()->set_time(3300);
    keys.step();
    EXPECT_EQ(ChartingState::curSection, 2);
    EXPECT_EQ(editor->_song->notes->length(), 3) << "a section appended at the end";

    music()->set_time(music()->get_length() + 10);
    keys.step();
    EXPECT_FALSE(music()->get_playing());
    EXPECT_EQ(music()->get_time(), 0);
    EXPECT_EQ(ChartingState::curSection, 0);

    // A section without a length still puts the play line somewhere.
    editor->_song->section(0)->lengthInSteps = 0;
    // With a length of 0 the section counts as 16 steps, so 400 ms is a quarter of 1600 and the
    // line stands at a quarter of 640 pixels, y 160.
    music()->set_time(400);
    keys.step();
    EXPECT_EQ(editor->strumLine->y, 160);
}

TEST_F(ChartEditingTest, VortexKeysSnapToTheBeatAndToggleNotesUnderTheLine) {
    open(chart({section(), section()}));
    ChartingState::vortex = true;
    // At quantization index 0 the keys move by beats of 400 ms. From 1200, beat 3, they reach the
    // beats next to it, 4 and 2. From 1000, beat 2.5, they go beyond the nearest ones: DOWN ends
    // on beat 4 and UP on beat 1.
    struct Case {
        double from;
        int key;
        double to;
    } cases[] = {{1200, K::DOWN, 1600}, {1200, K::UP, 800}, {1000, K::DOWN, 1600}, {1000, K::UP, 400}};
    for (const Case& c : cases) {
        music()->set_time(c.from);
        keys.step();
        keys.tap(c.key);
        // The music is read only after twelve frames, so that the move has ended by then.
        keys.frames(12);
        EXPECT_NEAR(music()->get_time(), c.to, 0.01) << c.from << " " << c.key;
    }

    editor->changeSection(0);
    music()->set_time(800);
    keys.step();
    // The number keys count lanes from 1, so THREE is lane 2. The note takes the time of the play
    // line, 800 ms.
    keys.tap(K::THREE);
    keys.step();
    ASSERT_EQ(notesOf(0).length(), 1);
    EXPECT_EQ(rt::Json::stringify(notesOf(0).get(0)), "[800,2,0]");
    notesOf(0).push(rt::Dynamic(row({800.0, 3, 0.0})));
    // A row pushed straight into the list is unknown to the grid until updateGrid() draws it. The
    // key has to meet two notes at one time and pick by lane.
    editor->updateGrid();
    keys.tap(K::THREE);
    keys.step();
    ASSERT_EQ(notesOf(0).length(), 1) << "just the note of that lane went";
    EXPECT_EQ(notesOf(0).get(0).asArray()->get(1).asInt(), 3);
    keys.tap(K::THREE);
    keys.step();
    EXPECT_EQ(notesOf(0).length(), 2) << "again adds one";
}

// ---------------------------------------------------------------- leaving

TEST_F(ChartEditingTest, EscapeAutosavesAndTestPlaysFromTheSection) {
    open(chart({section(), section()}));
    editor->changeSection(1);
    keys.tap(K::ESCAPE);
    keys.frames(2);
    // The save is read back from disk, so a value only set in memory would not pass.
    rt::Dynamic saved = menutest::MenuKeys::savedOnDisk()->data->get("autosave");
    ASSERT_TRUE(saved.isString()) << "written and flushed though nothing changed";
    EXPECT_EQ(saved.asString().find('\n'), std::string::npos) << "compact";
    // The first "song" is the wrapper object of the file format and the second the song's name
    // inside it.
    EXPECT_EQ(rt::Json::parse(saved.asString()).field("song").field("song").toString(), "Test");
    auto* play = dynamic_cast<EditorPlayState*>(current());
    ASSERT_TRUE(play);
    // Test play begins where the edited section starts: 1 * 1600 ms.
    EXPECT_EQ(play->startPos, 1600);
}

TEST_F(ChartEditingTest, BackspaceLeavesForTheChooserWithoutSaving) {
    open(chart({section()}));
    keys.tap(K::BACKSPACE);
    keys.frames(2);
    EXPECT_TRUE(dynamic_cast<MasterEditorMenu*>(current()));
    EXPECT_TRUE(menutest::MenuKeys::savedOnDisk()->data->get("autosave").isNull());
    ASSERT_TRUE(music());
    EXPECT_TRUE(music()->_sound == Paths::music(std::string("freakyMenu")));
}

TEST_F(ChartEditingTest, EnterAutosavesAndPlaysTheChart) {
    open(chart({section(true, {row({400.0, 1, 0.0})})}));
    keys.tap(K::ENTER);
    keys.frames(3);
    EXPECT_TRUE(menutest::MenuKeys::savedOnDisk()->data->get("autosave").isString());
    EXPECT_TRUE(dynamic_cast<PlayState*>(current()));
    // The very object that was edited is played, not a copy read back from the autosave.
    EXPECT_EQ(PlayState::SONG.get(), editor->_song.get());
}

// ---------------------------------------------------------------- feedback

TEST_F(ChartEditingTest, TheStatusTextAndThePausedReceptors) {
    open(chart({section()}));
    music()->set_time(1234.5);
    keys.step();
    // Repeats the rounding the status text uses, to hundredths of a second. For the position,
    // 1234.5 / 10 rounds to 123, which shows as 1.23.
    const std::string length = rt::numberToString(std::round(music()->get_length() / 10) / 100);
    // Beat and step are rounded down: 1234.5 / 400 is 3.09 and gives 3, and 1234.5 / 100 is 12.3
    // and gives 12.
    EXPECT_EQ(editor->bpmTxt->text, "1.23 / " + length + "\nSection: 0\n\nBeat: 3\n\nStep: 12");
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(editor->strumLineNotes->member(i)->alpha, 0.35) << i;
    EXPECT_FALSE(editor->strumLineNotes->visible) << "receptors show in vortex mode only";
}

class ChartFeedbackTest : public ChartEditingTest {
protected:
    void SetUp() override {
        ChartEditingTest::SetUp();
        // The base SetUp must come first because it fills in `keys`. A skip here keeps the test
        // body from running, but TearDown still does.
        if (!keys.audio) GTEST_SKIP() << "no loopback audio device";
    }
    // The notes of one section crossed by a running music in one frame.
    void crossFrom(double lastPos, double now) {
        editor->playSoundBf = rt::make<PxUICheckBox>();
        editor->playSoundBf->set_checked(true);
        editor->playSoundDad = rt::make<PxUICheckBox>();
        editor->playSoundDad->set_checked(true);
        music()->play();
        music()->set_time(now);
        // Set last, just before the single frame. The editor sounds the notes between this
        // position and the music's new one, so both ends of the span have to be in place when the
        // update runs.
        editor->lastConductorPos = lastPos;
        keys.step();
    }
    static std::vector<PxSound*> playingOf(const char* key) {
        std::vector<PxSound*> out;
        rt::Ref<platform::Sound> wanted = Paths::sound(std::string(key));
        // If the sound file can't be found, `wanted` is null, the loop never starts and the result
        // is empty. Slots of the list may be null as well and are passed over.
        for (int i = 0; wanted && i < PxG::sound->list->length; ++i)
            if (PxSound* s = PxG::sound->list->member(i); s && s->get_playing() && s->_sound == wanted)
                out.push_back(s);
        return out;
    }
};

TEST_F(ChartFeedbackTest, OneHitsoundPerLaneColourAndFrame) {
    struct Case {
        // Lanes four apart share a colour: 1 and 5 both give 1 modulo 4 and make one sound, while
        // 1 and 2 make two. Both notes lie at 100 ms, inside the span from 90 to 110.
        int laneA, laneB;
        size_t sounds;
    } cases[] = {{1, 5, 1}, {1, 2, 2}};
    for (const Case& c : cases) {
        open(chart({section(true, {row({100.0, c.laneA, 0.0}), row({100.0, c.laneB, 0.0})})}));
        crossFrom(90, 110);
        EXPECT_EQ(playingOf("hitsound").size(), c.sounds) << c.laneA << " " << c.laneB;
        // The second note's receptor lights up even when its sound was dropped as a repeat, so
        // only the sound is limited by colour.
        EXPECT_EQ(editor->strumLineNotes->member(c.laneB)->animation->get_name(), std::optional<std::string>("confirm"));
    }
    std::vector<PxSound*> left = playingOf("hitsound");
    ASSERT_FALSE(left.empty());
    EXPECT_NEAR(left[0]->get_pan(), -0.3, 1e-9) << "a note of the left set";
}

TEST_F(ChartFeedbackTest, ACompanionPlayerSingsItsOwnNotesAndSeekingBackIsSilent) {
    auto song = chart({section(true, {row({100.0, 6, 0.0})})});
    // With this player the note uses the character's own sound in place of "hitsound". Lane 6 is
    // column 2 of its set and the names count from 1, hence GF_3; the pan is to the right, as the
    // lane belongs to the second set.
    song->player1 = "gf";
    open(song);
    crossFrom(90, 110);
    EXPECT_EQ(playingOf("GF_3").size(), 1u);
    EXPECT_NEAR(playingOf("GF_3")[0]->get_pan(), 0.3, 1e-9);

    open(chart({section(true, {row({100.0, 1, 0.0})})}));
    // The note at 100 ms does lie between the two positions, but the music went from 500 back to
    // 50, so it must stay silent.
    crossFrom(500, 50);
    EXPECT_TRUE(playingOf("hitsound").empty()) << "a jump back crosses nothing";
}

TEST_F(ChartFeedbackTest, TheMetronomeTicksOncePerBeatShiftedByItsOffset) {
    struct Case {
        // A tick falls when (position + offset) / 400, rounded down, changes. With offset 100, 250
        // to 310 becomes 350 to 410 and goes from 0 to 1, one tick; 350 to 410 becomes 450 to 510
        // and stays at 1, none.
        double offset, from, to;
        size_t ticks;
    } cases[] = {{0, 350, 410, 1}, {0, 410, 450, 0}, {100, 250, 310, 1}, {100, 350, 410, 0}};
    for (const Case& c : cases) {
        open(chart({section()}));
        editor->metronome = rt::make<PxUICheckBox>();
        editor->metronome->set_checked(true);
        editor->metronomeStepper = rt::make<PxUINumericStepper>(0, 0, 1, 150);
        editor->metronomeOffsetStepper = rt::make<PxUINumericStepper>(0, 0, 1, c.offset, -1000, 1000);
        editor->metronomeOffsetStepper->value = c.offset;
        editor->metronomeStepper->value = 150;
        // Paused music stays exactly at c.to, so the frame can't carry it over another beat. The
        // metronome follows the change of position and ticks even so.
        music()->pause();
        music()->set_time(c.to);
        editor->lastConductorPos = c.from;
        keys.step();
        EXPECT_EQ(playingOf("Metronome_Tick").size(), c.ticks) << c.offset << " " << c.from;
    }
}

} // namespace chart_editing_test
