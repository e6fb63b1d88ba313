// The chart editor's pages in a running game over the generated content:
// the Song page's lists and buttons, the Section page's operations, the
// Note and Events pages' lists and buttons, the Charting page's saved
// options, and the widget events that turn edits into chart changes.
#include "../MenuKeysFixture.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxButtonEvent.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUIButton.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "pixie/ui/PxUIText.h"
#include "pixie/util/PxSave.h"
#include "platform/display/Event.h"
#include "pixie/input/keyboard/PxKey.h"
#include "runtime/Num.h"
#include "platform/assets/Files.h"
#include "platform/system/FileReference.h"
#include "runtime/Json.h"
#include "source/Conductor.h"
#include "source/HealthIcon.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Prompt.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/Section.h"
#include "source/Song.h"
#include "source/editors/ChartingState.h"
#include "source/editors/MasterEditorMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace chart_tabs_test {

using Row = rt::Ref<rt::Array>;

// Makes an array in the shape of a chart row. Rows are shared by reference, so a test that keeps
// the handle sees what the editor writes into it.
Row row(std::initializer_list<rt::Dynamic> values) { return rt::make<rt::Array>(values); }

// An event row of one sub-event per [name, value 1, value 2].
Row eventRow(double time, std::vector<std::vector<std::string>> subs) {
    // Each inner list needs its three strings, because they are read by index without a check; an
    // absent value is passed as "".
    auto list = rt::make<rt::Array>();
    for (auto& s : subs) list->push(rt::Dynamic(row({s[0], s[1], s[2]})));
    return row({time, rt::Dynamic(list)});
}

rt::Ref<Section> section(std::vector<Row> rows = {}, bool mustHit = true) {
    auto sec = rt::make<Section>(16);
    sec->mustHitSection = mustHit;
    for (auto& r : rows) sec->sectionNotes->push(rt::Dynamic(r));
    return sec;
}

// `count` empty sections at `bpm` (100: 150 ms a step, 2400 ms a section).
rt::Ref<Song> chart(int count, double bpm = 100, const std::string& name = "Test") {
    // The splash texture and the stage are filled in so that the Song page has known values to
    // show. The editor appends one more section when it opens, so a chart of 2 has 3 there.
    auto song = rt::make<Song>(name, rt::make<rt::Array>(), bpm);
    song->events = rt::make<rt::Array>();
    song->splashSkin = "noteSplashes";
    song->stage = "stage";
    for (int i = 0; i < count; ++i) song->notes->push(rt::Dynamic(section()));
    return song;
}

// Makes the folders on the way to the file, then writes it. The stream is a temporary that closes
// within its statement, so the text is complete on disk before the next line runs.
void write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// The first value of each row: a note's or an event's time in ms. Elements are taken to be arrays
// without a check.
std::vector<double> times(const rt::Array& rows) {
    std::vector<double> out;
    for (const rt::Dynamic& r : rows.items) out.push_back(r.asArray()->get(0).asFloat());
    return out;
}

std::vector<double> lanes(const rt::Array& rows) {
    std::vector<double> out;
    for (const rt::Dynamic& r : rows.items) out.push_back(r.asArray()->get(1).asFloat());
    return out;
}

// Opens the editor and drives its pages through their widgets, found by page and caption, so that
// the tests take the paths a user's edits take. The statics that outlive an editor are reset
// before and after each test.
class ChartingTabsTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys.setUp("tamblo_charttabs_");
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
    }

    // Keeps the editor in the fixture, because the helpers below look their widgets up through it.
    // A second call replaces it, and widget pointers taken from the first editor must not be used
    // after that.
    rt::Ref<ChartingState> open(const rt::Ref<Song>& song = nullptr) {
        PlayState::SONG = song;
        editor = keys.open(rt::make<ChartingState>());
        return editor;
    }
    PxUIGroup* page(const char* name) { return editor->UI_box->getTabGroup(name); }
    // The page's widgets of type T in the order they were added. The match is a dynamic_cast, so
    // classes derived from T are found too. A page that does not exist gives an empty list.
    template <class T>
    std::vector<T*> widgets(const char* pageName) {
        std::vector<T*> out;
        PxUIGroup* p = page(pageName);
        for (int32_t i = 0; p && i < p->group->length; ++i)
            if (auto* w = dynamic_cast<T*>(p->group->members->at(i))) out.push_back(w);
        return out;
    }
    // The first widget on the page with this caption. A miss records a failure and returns null
    // without stopping the test, so a caller that goes on to use the pointer should check it.
    template <class T>
    T* widget(const char* pageName, const std::string& text) {
        for (T* w : widgets<T>(pageName))
            if (textOf(w) == text) return w;
        ADD_FAILURE() << "no widget " << text << " on " << pageName;
        return nullptr;
    }
    static std::string textOf(PxButton* b) { return b->get_text().value_or(""); }
    static std::string textOf(PxUICheckBox* b) { return b->get_text(); }
    static std::string textOf(PxText* t) { return t->text; }
    // A stepper has no caption of its own, so it is found by name, such as "song_bpm".
    static std::string textOf(PxUINumericStepper* s) { return s->name; }

    // Fires the button's release handler without a mouse or a frame. The assertion leaves just
    // this helper, so after a null button the calling test still runs on.
    static void click(PxButton* b) {
        ASSERT_TRUE(b);
        b->onUp->fire();
    }
    static std::vector<std::string> entries(const PxUIDropDownMenuCustom& list) {
        std::vector<std::string> out;
        for (const auto& b : list.list) out.push_back(b->getLabel()->text);
        return out;
    }
    // A user's choice in a list: the entry with this label.
    static void choose(PxUIDropDownMenuCustom& list, const std::string& label) {
        for (size_t i = 0; i < list.list.size(); ++i)
            if (list.list[i]->getLabel()->text == label) return list.onClickItem(static_cast<int32_t>(i));
        ADD_FAILURE() << "no entry " << label;
    }
    // What a user's typing does: the field given the focus on its shown
    // page, then one text event.
    void type(PxUIInputText& input, const std::string& tab, const std::string& text) {
        editor->UI_box->set_selected_tab_id(tab);
        input.set_text("");
        input.set_caretIndex(0);
        input.set_hasFocus(true);
        platform::TextEvent e(platform::TextEvent::TEXT_INPUT, text);
        keys.world.stage->dispatchEvent(e);
        input.set_hasFocus(false);
    }
    Section& sec(int i) { return *editor->_song->section(i); }

    menutest::MenuKeys keys;
    rt::Ref<ChartingState> editor;
};

// --- Song page ----------------------------------------------------------------------

TEST_F(ChartingTabsTest, TheSongPageShowsTheChartAndListsItsWidgets) {
    auto song = chart(2, 128);
    song->speed = 2.5;
    song->player2 = "gf";
    song->needsVoices = false;
    open(song);
    ASSERT_TRUE(page("Song"));
    EXPECT_EQ(page("Song")->group->length, 27);
    EXPECT_EQ(editor->UI_songTitle->text, "Test");
    EXPECT_EQ(editor->noteSplashesInputText->text, "noteSplashes");
    EXPECT_FALSE(widget<PxUICheckBox>("Song", "Has voice track")->checked);

    auto* bpm = widget<PxUINumericStepper>("Song", "song_bpm");
    auto* speed = widget<PxUINumericStepper>("Song", "song_speed");
    ASSERT_TRUE(bpm && speed);
    EXPECT_EQ(bpm->value, 128);
    EXPECT_EQ(speed->value, 2.5);
    // The kit keeps a stepper's value in its range.
    struct Limit {
        // Values set beyond either end are brought back to it: 400 becomes 339 for the song's
        // tempo, and 0.01 becomes 0.1 for its speed. set_value returns the value kept, which is
        // what is compared.
        PxUINumericStepper* stepper;
        double set, kept;
    } limits[] = {{bpm, 400, 339}, {bpm, 0, 1}, {speed, 0.01, 0.1}, {speed, 11, 10}};
    for (const Limit& l : limits) EXPECT_EQ(l.stepper->set_value(l.set), l.kept) << l.set;

    // The lists block the editor's keys in the order player1, gf, player2, stage.
    ASSERT_EQ(editor->blockPressWhileScrolling.size(), 6u) << "with the Note and Events lists";
    std::vector<std::optional<std::string>> shown;
    for (size_t i = 0; i < 4; ++i) shown.push_back(editor->blockPressWhileScrolling[i]->get_selectedLabel());
    EXPECT_EQ(shown, (std::vector<std::optional<std::string>>{"bf", "gf", "gf", "stage"}));
    EXPECT_EQ(editor->blockPressWhileScrolling[3].get(), editor->stageDropDown.get());
    // Added last, the lists draw over the rest, player1's over the two below it.
    EXPECT_EQ(page("Song")->group->members->at(26), editor->stageDropDown.get());
    EXPECT_EQ(page("Song")->group->members->at(25), editor->blockPressWhileScrolling[0].get());

    EXPECT_EQ(PxG::camera->target.get(), editor->camPos.get());
}

// Characters and stages from the list files and the three folders: a
// game-over file is no character but is a stage, each name from a folder
// once, a character list file's repeats kept and a stage list file's not.
TEST_F(ChartingTabsTest, CharacterAndStageListsComeFromTheListFilesAndFolders) {
    // The folders hold names to take and names to pass over: a game-over character, a text file
    // and a folder whose name ends in .json. The "newguy" stage is both listed and a file, to show
    // that it is entered once.
    write("mods/characters/bf-dead.json", "{}");
    write("mods/characters/newguy.json", "{}");
    write("mods/characters/notes.txt", "");
    std::filesystem::create_directories("mods/characters/folder.json");
    write("mods/stages/bf-dead.json", "{}");
    write("assets/stages/newguy.json", "{}");
    // Replaces the generated list files through the paths the editor resolves, so these entries
    // are the ones expected at the head of the lists.
    write(Paths::getPath("data/characterList.txt", std::string("TEXT")), "dad\nzed\nzed\n");
    write(Paths::getPath("data/stageList.txt", std::string("TEXT")), "hall\nhall\nnewguy\n");
    open(chart(1));
    auto characters = entries(*editor->blockPressWhileScrolling[0]);
    auto count = [](const std::vector<std::string>& list, const std::string& name) {
        return std::count(list.begin(), list.end(), name);
    };
    EXPECT_EQ(std::vector<std::string>(characters.begin(), characters.begin() + 3),
              (std::vector<std::string>{"dad", "zed", "zed"}))
        << "the list file first, as it stands";
    EXPECT_EQ(count(characters, "newguy"), 1);
    EXPECT_EQ(count(characters, "dad"), 1) << "listed and a file: once";
    EXPECT_EQ(count(characters, "bf-dead"), 0);
    EXPECT_EQ(count(characters, "folder"), 0);
    // The game-over rule leaves this one in: "bf-dead" is passed over, while a name ending in
    // "-gameover" stays a character.
    EXPECT_EQ(count(characters, "antibf-gameover"), 1);
    EXPECT_EQ(entries(*editor->stageDropDown), (std::vector<std::string>{"hall", "newguy", "bf-dead"}));
}

TEST_F(ChartingTabsTest, GeneratedContentListsItsFourCharactersAndTheDefaultStage) {
    open(chart(1));
    auto characters = entries(*editor->blockPressWhileScrolling[0]);
    // Sorted, so that the test does not depend on the order in which a folder's files are read.
    std::sort(characters.begin(), characters.end());
    EXPECT_EQ(characters, (std::vector<std::string>{"antibf-gameover", "bf", "dad", "gf"}));
    EXPECT_EQ(entries(*editor->stageDropDown), (std::vector<std::string>{"stage"}));
    EXPECT_EQ(editor->stageDropDown->get_selectedLabel(), std::optional<std::string>("stage"));
}

TEST_F(ChartingTabsTest, ChoosingCharactersAndAStageWritesTheChart) {
    open(chart(1));
    auto& player2 = *editor->blockPressWhileScrolling[2];
    choose(player2, "gf");
    EXPECT_EQ(editor->_song->player2, "gf");
    // The section is the player's, so the opponent's head is the right one. Its icon is the one
    // named by the chosen character's file, which need not equal the character's name.
    EXPECT_EQ(editor->rightIcon->getCharacter(), editor->loadHealthIconFromCharacter("gf")) << "the icons follow";
    choose(*editor->blockPressWhileScrolling[1], "dad");
    EXPECT_EQ(editor->_song->gfVersion, std::optional<std::string>("dad"));
    choose(*editor->blockPressWhileScrolling[0], "dad");
    EXPECT_EQ(editor->_song->player1, "dad");
    choose(*editor->stageDropDown, "stage");
    EXPECT_EQ(editor->_song->stage, std::optional<std::string>("stage"));
}

// The two fields work differently: the splash texture goes into the chart with the text event,
// while the note texture stays in its field until Change Notes is pressed.
TEST_F(ChartingTabsTest, TextureInputsApplyAtOnceOrOnChangeNotes) {
    open(chart(1));
    type(*editor->noteSplashesInputText, "Song", "sparks");
    EXPECT_EQ(editor->_song->splashSkin, std::optional<std::string>("sparks")) << "stored as typed";
    type(*editor->noteSkinInputText, "Song", "PIXEL_NOTES");
    EXPECT_NE(editor->_song->arrowSkin, std::optional<std::string>("PIXEL_NOTES")) << "waits for the button";
    click(widget<PxButton>("Song", "Change Notes"));
    EXPECT_EQ(editor->_song->arrowSkin, std::optional<std::string>("PIXEL_NOTES"));
}

// Reload Audio takes the song's tracks from the title as typed, by its key.
TEST_F(ChartingTabsTest, ReloadAudioLoadsTheTracksOfTheTypedTitle) {
    // The editor starts on a title without tracks, so that the sounds found after the reload can
    // only come from the title typed next.
    open(chart(1, 100, "No Such Song"));
    type(*editor->UI_songTitle, "Song", "TEST");
    click(widget<PxButton>("Song", "Reload Audio"));
    // The title is turned into a key, in lower case and with dashes for spaces: "TEST" becomes
    // "test", and "No Such Song" becomes "no-such-song". The key follows the title even when there
    // are no tracks for it.
    EXPECT_EQ(editor->currentSongName, "test");
    ASSERT_TRUE(PxG::sound->music) << "the test song's instrumental";
    EXPECT_TRUE(PxG::sound->music->_sound);
    ASSERT_TRUE(editor->vocals);
    EXPECT_TRUE(editor->vocals->_sound) << "and its vocals";
    type(*editor->UI_songTitle, "Song", "No Such Song");
    click(widget<PxButton>("Song", "Reload Audio"));
    EXPECT_EQ(editor->currentSongName, "no-such-song");
}

// Notes are put into both sections, and an event beside them, to show that the button clears the
// whole chart's notes and not just the current section's, and leaves the events alone.
TEST_F(ChartingTabsTest, ClearNotesAsksFirstUnlessWarningsAreIgnored) {
    auto song = chart(2);
    song->section(0)->sectionNotes->push(rt::Dynamic(row({100.0, 1, 0})));
    song->section(1)->sectionNotes->push(rt::Dynamic(row({2500.0, 2, 0})));
    song->events->push(rt::Dynamic(eventRow(100, {{"Hey!", "", ""}})));
    open(song);
    editor->ignoreWarnings = false;
    click(widget<PxButton>("Song", "Clear notes"));
    // The question is a substate, which needs a frame to open after the click and another to close
    // after an answer.
    keys.step();
    auto* prompt = dynamic_cast<Prompt*>(editor->subState.get());
    ASSERT_TRUE(prompt) << "the question is asked";
    EXPECT_EQ(prompt->theText, "This action will clear current progress.\n\nProceed?");
    EXPECT_EQ(sec(0).sectionNotes->length(), 1) << "nothing yet";
    prompt->buttonNo->onUp->fire();
    keys.step();
    EXPECT_EQ(sec(0).sectionNotes->length(), 1);

    editor->ignoreWarnings = true;
    click(widget<PxButton>("Song", "Clear notes"));
    // With warnings ignored the same prompt still goes through the substate, so the notes are gone
    // after two frames and no longer waiting for an answer.
    keys.frames(2);
    EXPECT_FALSE(editor->subState) << "opened and closed at once";
    for (int i = 0; i < editor->_song->notes->length(); ++i) EXPECT_EQ(sec(i).sectionNotes->length(), 0) << i;
    EXPECT_EQ(editor->_song->events->length(), 1) << "the events stay";
}

// The song's events file replaces the events; without one, or with one the
// reader refuses, nothing changes; one without events leaves an empty list.
TEST_F(ChartingTabsTest, LoadEventsReadsTheSongsEventsFile) {
    auto song = chart(2);
    song->events->push(rt::Dynamic(eventRow(100, {{"Hey!", "", ""}})));
    open(song);
    auto* load = widget<PxButton>("Song", "Load Events");
    click(load);
    ASSERT_EQ(editor->_song->events->length(), 1) << "no file: unchanged";
    EXPECT_EQ(editor->_song->events->get(0).asArray()->get(0).asFloat(), 100);

    write("mods/data/test/events.json", "{\"song\": {\"events\": [[");
    // Emptied first, so that a trace found after the click comes from this load.
    playtest::traces().clear();
    click(load);
    EXPECT_EQ(editor->_song->events->length(), 1) << "unreadable: unchanged";
    EXPECT_FALSE(playtest::traces().empty()) << "and traced";

    write("mods/data/test/events.json",
          R"({"song": {"events": [[500, [["Set GF Speed", "2", ""]]], [900, [["Hey!", "BF", ""]]]]}})");
    click(load);
    ASSERT_TRUE(editor->_song->events);
    // The loaded events take the place of the old ones. The event at 100 is gone and not merged
    // in.
    EXPECT_EQ(times(*editor->_song->events), (std::vector<double>{500, 900}));

    // A valid song file without an events entry counts as having none. The result has to be an
    // empty list, because the editor's other code and these tests use events without a null check.
    write("mods/data/test/events.json", R"({"song": {"notes": []}})");
    click(load);
    ASSERT_TRUE(editor->_song->events) << "never null";
    EXPECT_EQ(editor->_song->events->length(), 0);
}

TEST_F(ChartingTabsTest, LoadAutosaveRestartsOnTheSavedChartAndIgnoresAMissingOne) {
    open(chart(2));
    // Holding a reference keeps the chart alive, so an equal address afterwards means the very
    // same chart and not a new one in the same place.
    auto before = PlayState::SONG;
    playtest::traces().clear();
    click(widget<PxButton>("Song", "Load Autosave"));
    keys.step();
    EXPECT_EQ(PlayState::SONG.get(), before.get()) << "nothing saved: the chart stays";
    EXPECT_FALSE(playtest::traces().empty());

    // The autosave is one JSON string in the save data, in the same form as a song file.
    PxG::save->data->set("autosave", rt::Dynamic(std::string("{\"song\": {\"song\": \"Other\", \"notes\": [], "
                                                             "\"bpm\": 90, \"speed\": 1}}")));
    click(widget<PxButton>("Song", "Load Autosave"));
    // The saved chart is in PlayState::SONG as soon as the click returns, so no frame is run
    // before it is checked.
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->song, "Other");
    EXPECT_EQ(PlayState::SONG->bpm, 90);
}

// --- Section page -------------------------------------------------------------------

class SectionPageTest : public ChartingTabsTest {
protected:
    void SetUp() override {
        ChartingTabsTest::SetUp();
        open(chart(7, 100));
        ASSERT_DOUBLE_EQ(Conductor::stepCrochet, 150);
    }
    void at(int sec) { editor->changeSection(sec, false); }
    void press(const char* label) { click(widget<PxButton>("Section", label)); }
    rt::Array& notes(int i) { return *sec(i).sectionNotes; }
};

// Section 2 covers 4800 up to 7200, so the event at 5000 belongs to the copy and the one at 7200
// does not. A paste moves times by 2400 for each section between copy and target.
TEST_F(SectionPageTest, PasteShiftsByWholeSectionsAndHoldsTheCopiedRows) {
    auto copied = row({4900.0, 1, 0, "Hey!", "extra"});
    notes(2).push(rt::Dynamic(copied));
    editor->_song->events->push(rt::Dynamic(eventRow(5000, {{"Hey!", "BF", ""}})));
    editor->_song->events->push(rt::Dynamic(eventRow(7200, {{"Hey!", "GF", ""}}))) /* section 3's */;
    at(2);
    press("Copy Section");
    // The copy keeps references to the rows rather than their values, so a sustain set now is the
    // one pasted. The paste itself makes new rows; without that, editing a pasted note would
    // change the original.
    copied->set(2, rt::Dynamic(300.0));  // an edit after the copy shows in the paste

    at(5);
    press("Paste Section");
    ASSERT_EQ(notes(5).length(), 1);
    // From section 2 to section 5 is three sections, 7200 ms, so the note at 4900 goes to 12100
    // and the event at 5000 to 12200.
    EXPECT_EQ(notes(5).get(0).asArray()->get(0).asFloat(), 4900 + 7200);
    EXPECT_EQ(notes(5).get(0).asArray()->get(2).asFloat(), 300);
    EXPECT_EQ(notes(5).get(0).asArray()->get(4).toString(), "extra");
    EXPECT_NE(notes(5).get(0).asArray(), copied.get()) << "a new row";
    EXPECT_EQ(times(*editor->_song->events), (std::vector<double>{5000, 7200, 12200}));

    // Pasting adds to what the section holds and does not look for rows that are already there.
    press("Paste Section");
    EXPECT_EQ(notes(5).length(), 2) << "a second paste doubles";

    // A paste works backwards too: one section back is -2400 ms, so 4900 becomes 2500.
    at(1);
    press("Paste Section");
    ASSERT_EQ(notes(1).length(), 1);
    EXPECT_EQ(notes(1).get(0).asArray()->get(0).asFloat(), 4900 - 2400);
}

TEST_F(SectionPageTest, CopyLastSectionCopiesTheSectionOffsetBack) {
    notes(3).push(rt::Dynamic(row({7300.0, 2, 0, "Hey!", "fifth"})));
    notes(0).push(rt::Dynamic(row({100.0, 5, 0, ""})));
    editor->_song->events->push(rt::Dynamic(eventRow(7300, {{"Hey!", "", ""}})));
    // Found by position: the offset is the last stepper added to the Section page. A stepper added
    // after it would be taken in its place.
    auto* offset = widgets<PxUINumericStepper>("Section").back();

    at(4);
    offset->set_value(1);
    press("Copy last section");
    ASSERT_EQ(notes(4).length(), 1);
    EXPECT_EQ(notes(4).get(0).asArray()->get(0).asFloat(), 7300 + 2400);
    // Paste Section keeps the whole row, but this button copies the time, lane, sustain and type,
    // and so drops "fifth".
    EXPECT_EQ(notes(4).get(0).asArray()->length(), 4) << "the first four values";
    EXPECT_EQ(times(*editor->_song->events), (std::vector<double>{7300, 9700}));

    // In section 1 an offset of 3 reaches past the start: target 3, source 0.
    at(1);
    offset->set_value(3);
    // The target is the later of the current section and the offset, here 3, and the source lies
    // the offset before it, section 0. The note at 100 moves by 3 * 2400 to 7300 and joins the one
    // already in section 3.
    press("Copy last section");
    ASSERT_EQ(notes(3).length(), 2);
    EXPECT_EQ(notes(3).get(1).asArray()->get(0).asFloat(), 100 + 3 * 2400);
    // Events are looked up from the current section instead, 1 - 3 = -2, which does not exist.
    EXPECT_EQ(editor->_song->events->length(), 2) << "no section 1 - 3: no events";

    // Past either end, or 0: nothing.
    for (double o : {0.0, 40.0, -40.0}) {
        offset->set_value(o);
        press("Copy last section");
    }
    EXPECT_EQ(notes(3).length(), 2);
    EXPECT_EQ(editor->_song->events->length(), 2);
}

TEST_F(SectionPageTest, SwapDuetAndMirrorMoveLanes) {
    at(1);
    notes(1).push(rt::Dynamic(row({2500.0, 3, 0})));
    notes(1).push(rt::Dynamic(row({2600.0, 5, 0})));
    press("Swap section");
    // A swap moves a lane by 4 and wraps at 8: 3 becomes 7, and 5 becomes 9 - 8 = 1. Doing it
    // twice gives the first lanes back.
    EXPECT_EQ(lanes(notes(1)), (std::vector<double>{7, 1}));
    // The lane is still stored as a float after the arithmetic, as charts hold it.
    EXPECT_TRUE(notes(1).get(0).asArray()->get(1).isFloat());
    press("Swap section");
    EXPECT_EQ(lanes(notes(1)), (std::vector<double>{3, 5}));

    notes(2).push(rt::Dynamic(row({4900.0, 2, 120.0, "Hey!", "fifth"})));
    at(2);
    press("Duet Notes");
    ASSERT_EQ(notes(2).length(), 2);
    auto duet = notes(2).get(1).asArray();
    // The duet note is the same note in the other set, lane 2 + 4 = 6, added after the original,
    // which keeps its place.
    EXPECT_EQ(duet->get(1).asFloat(), 6);
    EXPECT_EQ(duet->get(0).asFloat(), 4900);
    EXPECT_EQ(duet->get(2).asFloat(), 120);
    EXPECT_EQ(duet->get(3).toString(), "Hey!");
    EXPECT_EQ(duet->length(), 4) << "without the fifth value";

    notes(3).push(rt::Dynamic(row({7300.0, 4, 0})));
    notes(3).push(rt::Dynamic(row({7400.0, 0, 0})));
    notes(3).push(rt::Dynamic(row({7500.0, 6, 0})));
    at(3);
    press("Mirror Notes");
    // Mirroring turns each set of four around within itself: lane 4 becomes 7, 0 becomes 3 and 6
    // becomes 5. No note changes sides.
    EXPECT_EQ(lanes(notes(3)), (std::vector<double>{7, 3, 5}));
}

TEST_F(SectionPageTest, ClearTakesTheSectionsEventsFromItsStartUpToTheNext) {
    notes(2).push(rt::Dynamic(row({4900.0, 1, 0})));
    // Section 2's range includes its start, 4800, and excludes its end. The event at 7200 is the
    // first moment of section 3 and has to survive.
    for (double t : {4800.0, 6000.0, 7200.0}) editor->_song->events->push(rt::Dynamic(eventRow(t, {{"Hey!", "", ""}})));
    at(2);
    press("Clear");
    EXPECT_EQ(notes(2).length(), 0);
    EXPECT_EQ(times(*editor->_song->events), (std::vector<double>{7200}));
}

// --- Note page ----------------------------------------------------------------------

class ModContentTest : public ChartingTabsTest {
protected:
    // Points the game at the mod folder "mine", so that mods/mine is read as well as mods. The
    // directory is a static, so the old value is kept and put back before the base teardown.
    void SetUp() override {
        ChartingTabsTest::SetUp();
        saved_ = Paths::currentModDirectory;
        Paths::currentModDirectory = "mine";
    }
    void TearDown() override {
        Paths::currentModDirectory = saved_;
        ChartingTabsTest::TearDown();
    }
    std::string saved_;
};

// The built-in types, then each script name once (first folder first),
// shown from 1 on as number, ". ", name.
TEST_F(ModContentTest, NoteTypesAreTheBuiltInOnesThenTheModScripts) {
    // "Hurt Note" is also a built-in type and "Spooky" is in both folders, so each must show up
    // once. The text file and the folder named like a script must not show up.
    write("mods/custom_notetypes/Hurt Note.lua", "");
    write("mods/custom_notetypes/Spooky.lua", "");
    write("mods/custom_notetypes/readme.txt", "");
    std::filesystem::create_directories("mods/custom_notetypes/Folder.lua");
    write("mods/mine/custom_notetypes/Spooky.lua", "");
    write("mods/mine/custom_notetypes/Glow.lua", "");
    open(chart(2));
    EXPECT_EQ(entries(*editor->noteTypeDropDown),
              (std::vector<std::string>{"", "1. Alt Animation", "2. Hey!", "3. Hurt Note", "4. GF Sing",
                                        "5. No Animation", "6. Spooky", "7. Glow"}));
    // The two maps are each other's inverse and use the same numbers as the list's positions.
    // Index 0 is the empty type, which is why the first name is shown as 1.
    EXPECT_EQ(editor->noteTypeMap->get(rt::Dynamic("Glow")).asInt(), 7);
    EXPECT_EQ(editor->noteTypeIntMap->get(rt::Dynamic(6)).toString(), "Spooky");
    EXPECT_EQ(editor->noteTypeDropDown->list[6]->name, "6") << "index ids";
}

TEST_F(ChartingTabsTest, ChoosingATypeRetypesTheSelectedNoteOnly) {
    auto note = row({100.0, 1, 0});
    auto song = chart(2);
    song->section(0)->sectionNotes->push(rt::Dynamic(note));
    auto event = eventRow(200, {{"Hey!", "", ""}});
    song->events->push(rt::Dynamic(event));
    open(song);

    editor->curSelectedNote = event;
    choose(*editor->noteTypeDropDown, "2. Hey!");
    EXPECT_EQ(editor->currentType, 2);
    // A row is told to be an event by its second value, a list instead of a lane. A type written
    // to it would give it more than the two values an event has, so its length must stay 2.
    EXPECT_EQ(event->length(), 2) << "the event row is left alone";

    editor->curSelectedNote = note;
    choose(*editor->noteTypeDropDown, "3. Hurt Note");
    EXPECT_EQ(editor->currentType, 3);
    // The type goes into the row by name, as its fourth value, while currentType keeps the list's
    // number.
    EXPECT_EQ(note->get(3).toString(), "Hurt Note");

    // Selecting a note of a type the list does not know shows entry 0.
    editor->curSelectedNote = row({300.0, 2, 0, "Mystery"});
    // Selecting a note is two steps here: the test sets curSelectedNote, and updateNoteUI then
    // brings the list, the sustain stepper and the time field in line with the row.
    editor->updateNoteUI();
    EXPECT_EQ(editor->currentType, 0);
    EXPECT_EQ(editor->noteTypeDropDown->get_selectedLabel(), std::optional<std::string>(""));
    EXPECT_EQ(editor->noteTypeDropDown->get_selectedId(), std::optional<std::string>("0"));
    editor->curSelectedNote = row({400.0, 2, 75.0, "GF Sing"});
    editor->updateNoteUI();
    EXPECT_EQ(editor->currentType, 4);
    EXPECT_EQ(editor->noteTypeDropDown->get_selectedLabel(), std::optional<std::string>("4. GF Sing"));
    EXPECT_EQ(editor->stepperSusLength->value, 75);
    EXPECT_EQ(editor->strumTimeInputText->text, "400");
}

// --- Events page ----------------------------------------------------------------------

TEST_F(ModContentTest, CustomEventsComeFromTheModsTextFiles) {
    // The file named readme, a folder ending in .txt and a script are passed over. Of the two
    // "Boom" files the first folder's wins, text included.
    write("mods/custom_events/readme.txt", "read me");
    std::filesystem::create_directories("mods/custom_events/sub.txt");
    write("mods/custom_events/Boom.txt", "Makes a boom.");
    write("mods/custom_events/notes.lua", "");
    write("mods/mine/custom_events/Boom.txt", "Another boom.");
    write("mods/mine/custom_events/Hey!.txt", "A second Hey!.");
    open(chart(2));
    std::vector<std::vector<std::string>> added;
    // Starts after the sixteen built-in events. "Hey!" from the mod is added although a built-in
    // event has that name, so repeats are dropped just among the mod files, unlike the note types.
    // The list has 16 + 2 = 18 entries.
    for (int i = 16; i < editor->eventStuff->length(); ++i) {
        auto* e = editor->eventStuff->get(i).asArray();
        added.push_back({e->get(0).toString(), e->get(1).toString()});
    }
    EXPECT_EQ(added, (std::vector<std::vector<std::string>>{{"Boom", "Makes a boom."}, {"Hey!", "A second Hey!."}}));
    EXPECT_EQ(entries(*editor->eventDropDown).size(), 18u);
    EXPECT_EQ(editor->descText->text, "") << "the first event's name";
    EXPECT_EQ(editor->selectedEventText->text, "Selected Event: None");
    choose(*editor->eventDropDown, "Boom");
    EXPECT_EQ(editor->descText->text, "Makes a boom.");
}

TEST_F(ChartingTabsTest, SubEventButtonsEditTheSelectedEventRowOnly) {
    auto song = chart(2);
    auto one = eventRow(100, {{"Hey!", "BF", ""}});
    auto three = eventRow(300, {{"Hey!", "", ""}, {"Set GF Speed", "2", ""}, {"Kill Henchmen", "", ""}});
    auto note = row({400.0, 1, 0});
    song->events->push(rt::Dynamic(one));
    song->events->push(rt::Dynamic(three));
    song->section(0)->sectionNotes->push(rt::Dynamic(note));
    open(song);
    auto* minus = widget<PxButton>("Events", "-");
    auto* plus = widget<PxButton>("Events", "+");
    // Counts the sub-events in an event row, the list that is its second value. It must not be
    // given a note row, which has a lane there.
    auto subs = [](const Row& r) { return r->get(1).asArray()->length(); };

    // With a note selected the four buttons leave the chart alone.
    editor->curSelectedNote = note;
    for (const char* b : {"-", "+", "<", ">"}) click(widget<PxButton>("Events", b));
    EXPECT_EQ(editor->_song->events->length(), 2);
    EXPECT_EQ(subs(one), 1);
    EXPECT_EQ(subs(three), 3);
    EXPECT_EQ(note->length(), 3);

    editor->curSelectedNote = one;
    // The tests set the selection directly, so the index has to fit the row chosen just before.
    // The label counts from 1, which turns index 1 of two into "2 / 2".
    editor->curEventSelected = 0;
    click(plus);
    EXPECT_EQ(subs(one), 2);
    EXPECT_EQ(editor->selectedEventText->text, "Selected Event: 2 / 2") << "the new one shown";
    EXPECT_EQ(one->get(1).asArray()->get(1).asArray()->get(0).toString(), "") << "a new empty sub-event";

    editor->curSelectedNote = three;
    editor->curEventSelected = 0;
    click(minus);
    EXPECT_EQ(subs(three), 2);
    // Removing index 0 of three leaves the index alone, so it now points at the sub-event that
    // moved up. The list and the value fields have to follow it, or the next edit would write the
    // removed event's values into this one.
    EXPECT_EQ(three->get(1).asArray()->get(0).asArray()->get(0).toString(), "Set GF Speed");
    EXPECT_EQ(editor->curEventSelected, 0);
    EXPECT_EQ(editor->selectedEventText->text, "Selected Event: 1 / 2");
    EXPECT_EQ(editor->eventDropDown->get_selectedLabel(), std::optional<std::string>("Set GF Speed"));
    EXPECT_EQ(editor->value1InputText->text, "2");
    editor->curEventSelected = 1;
    click(minus);
    EXPECT_EQ(subs(three), 1);
    EXPECT_EQ(editor->curEventSelected, 0) << "the last one removed: the one before it";
    EXPECT_EQ(editor->selectedEventText->text, "Selected Event: 1 / 1");

    // The only sub-event goes with its row.
    click(minus);
    EXPECT_FALSE(editor->curSelectedNote);
    ASSERT_EQ(editor->_song->events->length(), 1);
    EXPECT_EQ(editor->_song->events->get(0).asArray(), one.get());
    EXPECT_EQ(editor->curEventSelected, 0);
    EXPECT_EQ(editor->selectedEventText->text, "Selected Event: None");

    // Removing the last of three shows the new last one.
    auto again = eventRow(500, {{"Hey!", "", ""}, {"Hey!", "", ""}, {"Kill Henchmen", "", ""}});
    editor->_song->events->push(rt::Dynamic(again));
    editor->curSelectedNote = again;
    // Index 2 would lie past the end of the two that remain, so it steps back to 1.
    editor->curEventSelected = 2;
    click(minus);
    EXPECT_EQ(editor->curEventSelected, 1);
    EXPECT_EQ(editor->selectedEventText->text, "Selected Event: 2 / 2");
    click(widget<PxButton>("Events", "<"));
    EXPECT_EQ(editor->selectedEventText->text, "Selected Event: 1 / 2");
}

TEST_F(ChartingTabsTest, ButtonLabelsOfTheEventsPageSitOffsetAndTheSelectionTextSpansThem) {
    open(chart(1));
    auto* minus = widget<PxButton>("Events", "-");
    auto* right = widget<PxButton>("Events", ">");
    for (const auto& offset : minus->labelOffsets) {
        EXPECT_EQ(offset->x(), -30);
        EXPECT_EQ(offset->y(), 0);
    }
    EXPECT_EQ(minus->width, minus->height) << "square";
    EXPECT_EQ(minus->x, editor->eventDropDown->x + editor->eventDropDown->get_width() + 10);
    auto* plus = widget<PxButton>("Events", "+");
    EXPECT_EQ(editor->selectedEventText->x, plus->x - 100);
    // The text starts 100 pixels left of "+" and is this wide, so its right edge lies 186 - 100 =
    // 86 pixels past the left edge of ">".
    EXPECT_EQ(editor->selectedEventText->get_fieldWidth(), right->x - plus->x + 186);
}

// --- Charting page ----------------------------------------------------------------

TEST_F(ChartingTabsTest, OnAFreshSlotTheSavedOptionsAreWrittenFalse) {
    const char* keysSaved[] = {"chart_waveform",   "chart_vortex",    "ignoreWarnings",    "chart_playSoundBf",
                               "chart_playSoundDad", "chart_metronome", "chart_noAutoScroll"};
    for (const char* k : keysSaved) ASSERT_FALSE(PxG::save->data->has(k)) << k;
    open(chart(1));
    for (const char* k : keysSaved) {
        // isBool tells an option written as false from one that was never written, which the value
        // alone might not show.
        ASSERT_TRUE(PxG::save->data->get(k).isBool()) << k;
        EXPECT_FALSE(PxG::save->data->get(k).asBool()) << k;
    }
    for (PxUICheckBox* box : widgets<PxUICheckBox>("Charting")) EXPECT_FALSE(box->checked) << box->get_text();
}

TEST_F(ChartingTabsTest, ChartingBoxesSaveTheirOptionsAndSitWhereTheyBelong) {
    PxG::save->data->set("chart_metronome", rt::Dynamic(true));
    open(chart(1, 123));
    EXPECT_TRUE(editor->metronome->checked) << "a saved option shows";
    // Positions are taken relative to the page, because the page's own place on the screen is part
    // of each widget's x and y.
    auto place = [&](PxObject* w) {
        PxUIGroup* p = page("Charting");
        return std::pair<double, double>(w->x - p->x, w->y - p->y);
    };
    auto* vocalsBox = widget<PxUICheckBox>("Charting", "Mute Vocals (in editor)");
    for (PxObject* w : {static_cast<PxObject*>(editor->waveformUseInstrumental.get()), static_cast<PxObject*>(vocalsBox),
                        static_cast<PxObject*>(editor->playSoundDad.get())})
        EXPECT_EQ(place(w).first, 130);
    EXPECT_EQ(place(editor->playSoundBf.get()), (std::pair<double, double>(10, 340)));
    EXPECT_EQ(place(editor->metronomeOffsetStepper.get()).first, 115);
    EXPECT_EQ(place(editor->voicesVolume.get()).first, 115);
    EXPECT_EQ(place(editor->disableAutoScrolling.get()), (std::pair<double, double>(130, 15)));

    // The metronome's stepper starts at the song's own tempo, hence the unusual 123 in the chart.
    EXPECT_EQ(editor->metronomeStepper->value, 123);
    EXPECT_EQ(editor->metronomeStepper->min, 1);
    EXPECT_EQ(editor->metronomeStepper->max, 1500);
    EXPECT_EQ(editor->metronomeStepper->stepSize, 5);

    struct Box {
        PxUICheckBox* box;
        const char* key;
    } boxes[] = {{editor->check_warnings.get(), "ignoreWarnings"}, {editor->playSoundBf.get(), "chart_playSoundBf"},
                 {editor->metronome.get(), "chart_metronome"}, {editor->disableAutoScrolling.get(), "chart_noAutoScroll"}};
    for (const Box& b : boxes) {
        const bool before = b.box->checked;
        b.box->onClick();
        // Compared with the state before the click and not with true, because the metronome starts
        // ticked and its click saves false.
        EXPECT_EQ(PxG::save->data->get(b.key).asBool(), !before) << b.key;
    }
    EXPECT_TRUE(editor->ignoreWarnings);
}

TEST_F(ChartingTabsTest, TickingVortexRedrawsTheGridWithBeatLines) {
    open(chart(1));
    auto beatLines = [&] {
        int n = 0;
        for (int32_t i = 0; i < editor->gridLayer->length; ++i)
            if (PxSprite* s = editor->gridLayer->member(i); s && s->height == 1) ++n;
        return n;
    };
    EXPECT_EQ(beatLines(), 0);
    // onClick stands for the user's tick: it sets the static switch, saves the option and rebuilds
    // the grid, so no further call is needed before counting. Three lines part the section's four
    // beats.
    editor->check_vortex->onClick();
    EXPECT_TRUE(ChartingState::vortex);
    EXPECT_TRUE(PxG::save->data->get("chart_vortex").asBool());
    EXPECT_EQ(beatLines(), 3);
}

TEST_F(ChartingTabsTest, MutingATrackSetsItsVolumeAtOnce) {
    open();
    ASSERT_TRUE(PxG::sound->music);
    auto* instBox = editor->check_mute_inst.get();
    editor->instVolume->set_value(0.4);
    // One press adds 0.1 to the 0.4 set before, and the music takes the 0.5 at once.
    editor->instVolume->onPlus();
    EXPECT_DOUBLE_EQ(PxG::sound->music->get_volume(), 0.5) << "the stepper's edit";
    instBox->onClick();
    EXPECT_EQ(PxG::sound->music->get_volume(), 0);
    instBox->onClick();
    EXPECT_EQ(PxG::sound->music->get_volume(), 1) << "exactly 1, not the stepper's 0.5";

    ASSERT_TRUE(editor->vocals) << "the test song has vocals";
    auto* vocalsBox = widget<PxUICheckBox>("Charting", "Mute Vocals (in editor)");
    vocalsBox->onClick();
    EXPECT_EQ(editor->vocals->get_volume(), 0);
    // A new visit starts with the box clear.
    open();
    EXPECT_FALSE(widget<PxUICheckBox>("Charting", "Mute Vocals (in editor)")->checked);
}

// --- widget events ------------------------------------------------------------------

TEST_F(ChartingTabsTest, TheTimeInputMovesTheSelectedRowByItsLeadingNumber) {
    auto note = row({100.0, 1, 0});
    auto song = chart(2);
    song->section(0)->sectionNotes->push(rt::Dynamic(note));
    open(song);
    editor->curSelectedNote = note;
    struct Case {
        const char* typed;
        double stored;
    } cases[] = {{"12a", 12}, {"abc", 0}, {"350.5", 350.5}};
    // The text is read as far as it is a number: "12a" gives 12, and text without a leading number
    // gives 0. The times stay inside section 0, so the note is still drawn there and its sprite
    // can be checked.
    for (const Case& c : cases) {
        type(*editor->strumTimeInputText, "Note", c.typed);
        EXPECT_EQ(note->get(0).asFloat(), c.stored) << c.typed;
        ASSERT_EQ(editor->curRenderedNotes->length, 1);
        EXPECT_EQ(editor->curRenderedNotes->member(0)->strumTime, c.stored) << "redrawn for " << c.typed;
    }
    editor->curSelectedNote = nullptr;
    type(*editor->strumTimeInputText, "Note", "900");
    EXPECT_EQ(note->get(0).asFloat(), 350.5) << "nothing selected: nothing moves";
}

TEST_F(ChartingTabsTest, SustainAndValueEditsNeedTheirKindOfRow) {
    auto note = row({100.0, 1, 0});
    auto event = eventRow(200, {{"Hey!", "BF", ""}});
    auto song = chart(2);
    song->section(0)->sectionNotes->push(rt::Dynamic(note));
    song->events->push(rt::Dynamic(event));
    open(song);
    auto* sustain = editor->stepperSusLength.get();

    editor->curSelectedNote = note;
    sustain->onPlus();
    EXPECT_EQ(note->get(2).asFloat(), sustain->stepSize);

    editor->curSelectedNote = event;
    sustain->onPlus();
    // An event has no sustain, so the stepper goes back to 0 instead of writing a third value into
    // the row.
    EXPECT_EQ(sustain->value, 0) << "snapped back";
    EXPECT_EQ(event->length(), 2);

    // The two fields write to values 1 and 2 of the chosen sub-event, so curEventSelected has to
    // point into the selected row before anything is typed.
    editor->curEventSelected = 0;
    type(*editor->value1InputText, "Events", "GF");
    type(*editor->value2InputText, "Events", "1.5");
    auto* sub = event->get(1).asArray()->get(0).asArray();
    EXPECT_EQ(sub->get(1).toString(), "GF");
    EXPECT_EQ(sub->get(2).toString(), "1.5");

    editor->curSelectedNote = nullptr;
    type(*editor->value1InputText, "Events", "BF");
    EXPECT_EQ(sub->get(1).toString(), "GF") << "nothing selected: nothing changes";
    // With a note selected there is no sub-event to write to, and the note's row must keep its
    // three values.
    editor->curSelectedNote = note;
    type(*editor->value1InputText, "Events", "BF");
    EXPECT_EQ(note->length(), 3);
}

TEST_F(ChartingTabsTest, SectionBoxesChangeTheSectionAndRedrawWhenTheSingerChanges) {
    auto song = chart(2);
    song->section(0)->sectionNotes->push(rt::Dynamic(row({100.0, 0, 0})));
    song->player2 = "gf";
    open(song);
    ASSERT_EQ(editor->curRenderedNotes->length, 1);
    // Held, so that a sprite drawn anew cannot take its place in memory.
    rt::Ref<Note> drawn(editor->curRenderedNotes->member(0));

    // The alternate animation does not change where a note is drawn, so the sprites stay the same
    // objects. Changing the singer swaps the lane sets, and the notes have to be made anew.
    editor->check_altAnim->onClick();
    EXPECT_TRUE(sec(0).altAnim);
    EXPECT_EQ(editor->curRenderedNotes->member(0), drawn.get()) << "not redrawn";
    editor->check_changeBPM->onClick();
    EXPECT_TRUE(sec(0).changeBPM);

    const std::string p1 = editor->loadHealthIconFromCharacter("bf"), p2 = editor->loadHealthIconFromCharacter("gf");
    editor->check_mustHitSection->onClick();
    EXPECT_FALSE(sec(0).mustHitSection);
    EXPECT_NE(editor->curRenderedNotes->member(0), drawn.get()) << "redrawn";
    // With the opponent singing, the heads change sides: player2 on the left and player1 on the
    // right.
    EXPECT_EQ(editor->leftIcon->getCharacter(), p2);
    EXPECT_EQ(editor->rightIcon->getCharacter(), p1);
    editor->check_gfSection->onClick();
    EXPECT_TRUE(sec(0).gfSection);
    EXPECT_EQ(editor->leftIcon->getCharacter(), "gf");

    // Boxes of the other pages are not section flags.
    const bool voices = editor->_song->needsVoices;
    // The events are passed to the editor by hand for boxes that were not clicked. If the editor
    // took them for section flags, or acted on them a second time, the values compared below would
    // change.
    editor->getEvent("click_check_box", widget<PxUICheckBox>("Song", "Has voice track"), rt::Dynamic(), nullptr);
    editor->getEvent("click_check_box", editor->check_vortex.get(), rt::Dynamic(), nullptr);
    EXPECT_EQ(editor->_song->needsVoices, voices);
    EXPECT_FALSE(ChartingState::vortex);
    EXPECT_FALSE(sec(0).mustHitSection);
}

TEST_F(ChartingTabsTest, TempoSteppersSetTheClockAndOnlyTheSongsRebuildsTheMap) {
    auto song = chart(3, 100);
    open(song);
    // Set after the editor has opened, so the tempo map does not know this change yet. The map
    // grows by one entry only when it is rebuilt, which makes a rebuild visible.
    sec(1).changeBPM = true;
    sec(1).bpm = 200;
    const size_t mapped = Conductor::bpmChangeMap.size();

    editor->stepperSectionBPM->onPlus();
    EXPECT_EQ(sec(0).bpm, std::optional<double>(101));
    EXPECT_EQ(Conductor::bpmChangeMap.size(), mapped) << "a section's tempo leaves the map";

    auto* songBpm = widget<PxUINumericStepper>("Song", "song_bpm");
    songBpm->set_value(119);
    songBpm->onPlus();
    // The clock and tempBpm take 119 + 1 = 120 at once, but the chart's own tempo is copied from
    // tempBpm in the frame update. Code that reads _song->bpm between the two sees the old 100.
    EXPECT_EQ(Conductor::bpm, 120);
    EXPECT_EQ(editor->tempBpm, 120);
    EXPECT_EQ(editor->_song->bpm, 100) << "the chart follows in the frame update";
    keys.step();
    EXPECT_EQ(editor->_song->bpm, 120);
    // Just one entry is added, for section 1. Section 0 has a tempo of 101 by now, but its change
    // flag is off, so it does not count.
    EXPECT_EQ(Conductor::bpmChangeMap.size(), mapped + 1) << "the song's tempo rebuilds it";

    auto* speed = widget<PxUINumericStepper>("Song", "song_speed");
    speed->onPlus();
    EXPECT_DOUBLE_EQ(editor->_song->speed, speed->value);

    editor->stepperLength->set_value(12);
    editor->stepperLength->onMinus();
    // The length moves by 4 steps, a beat: 12 - 4 = 8.
    EXPECT_EQ(sec(0).lengthInSteps, std::optional<int32_t>(8));
}

TEST_F(ChartingTabsTest, ChangingSectionShowsItsValuesInTheSectionPage) {
    auto song = chart(3, 100);
    auto& s1 = *song->section(1);
    s1.mustHitSection = false;
    s1.gfSection = true;
    s1.altAnim = true;
    s1.changeBPM = true;
    s1.bpm = 180;
    s1.lengthInSteps = 8;
    open(song);
    editor->changeSection(1, false);
    EXPECT_EQ(editor->stepperLength->value, 8);
    EXPECT_FALSE(editor->check_mustHitSection->checked);
    EXPECT_TRUE(editor->check_gfSection->checked);
    EXPECT_TRUE(editor->check_altAnim->checked);
    EXPECT_TRUE(editor->check_changeBPM->checked);
    EXPECT_EQ(editor->stepperSectionBPM->value, 180);
    EXPECT_EQ(editor->leftIcon->getCharacter(), "gf");
    // Section 2 was left at its defaults, so the page has to go back to them. A widget that kept
    // section 1's value would write it into section 2 at the next edit.
    editor->changeSection(2, false);
    EXPECT_TRUE(editor->check_mustHitSection->checked);
    EXPECT_FALSE(editor->check_changeBPM->checked);
    EXPECT_EQ(editor->stepperLength->value, 16);
}

// --- the round trip ----------------------------------------------------------------

// The editor as a player reaches it on the generated content: from the
// chooser, on the default chart "Test", edited with the mouse, saved and
// read back through the scripted dialogs.
class ChartRoundTripTest : public ChartingTabsTest {
protected:
    // Puts a scripted back end behind the file dialogs, so that no real dialog opens and the test
    // supplies the answers. Replies left from earlier are cleared, because one would be taken for
    // the next dialog's answer.
    void SetUp() override {
        ChartingTabsTest::SetUp();
        platform::setFileDialogBackEnd(&platform::runScriptedFileDialog);
        platform::resetScriptedFileDialogs();
    }
    void TearDown() override {
        // Open dialogs are finished and their replies delivered before the back end is removed, so
        // that none arrives after the editor is gone.
        platform::waitForFileDialogs();
        platform::pumpFileDialogs();
        platform::setFileDialogBackEnd(nullptr);
        PlayState::SONG = nullptr;
        ChartingTabsTest::TearDown();
    }
    PxState* current() { return keys.world.game->_state.get(); }
    // Frames until the game shows a state of class T with its fade-in
    // over (at most a few seconds).
    template <class T>
    T* waitFor() {
        for (int i = 0; i < 400; ++i) {
            if (auto* s = dynamic_cast<T*>(current()); s && !s->subState) return s;
            keys.step();
        }
        return nullptr;
    }
    // Takes world coordinates and subtracts the camera's scroll to get the stage position. The
    // move, the press and the release each have a frame of their own, so that the editor sees them
    // one after the other. This function hides the base class's click for buttons, which is why
    // that one is called by its full name here.
    void click(double x, double y) {
        const double sx = x - PxG::camera->scroll->x(), sy = y - PxG::camera->scroll->y();
        keys.world.stage->setMousePosition(sx, sy);
        keys.step();
        platform::MouseEvent down(platform::MouseEvent::MOUSE_DOWN, sx, sy);
        keys.world.stage->dispatchEvent(down);
        keys.step();
        platform::MouseEvent up(platform::MouseEvent::MOUSE_UP, sx, sy);
        keys.world.stage->dispatchEvent(up);
        keys.step();
    }
    // A save through the dialog into `path`, delivered between frames.
    void saveInto(const char* button, const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        platform::scriptFileDialogReply({platform::FileDialogReply::Outcome::Chosen, std::filesystem::absolute(path)});
        ChartingTabsTest::click(widget<PxButton>("Song", button));
        platform::waitForFileDialogs();
        platform::pumpFileDialogs();
        keys.step();
    }
    // [time, lane, sustain] of every note, section by section.
    static std::string notesOf(const Song& song) {
        std::string out;
        for (int i = 0; i < song.notes->length(); ++i)
            if (rt::Ref<Section> sec = song.section(i); sec && sec->sectionNotes->length() > 0)
                out += std::to_string(i) + ":" + rt::Json::stringify(rt::Dynamic(sec->sectionNotes)) + " ";
        return out;
    }
};

TEST_F(ChartRoundTripTest, AChartMadeWithTheMouseIsSavedAndReadBackTheSame) {
    PlayState::SONG = nullptr;
    keys.open(rt::make<MasterEditorMenu>());
    keys.tap(PxKey::UP);
    keys.step();
    keys.tap(PxKey::ENTER);
    editor = rt::Ref<ChartingState>(waitFor<ChartingState>());
    ASSERT_TRUE(editor) << "the chart editor opened from the chooser";
    ASSERT_EQ(editor->_song->song, "Test");

    // Cells are 40 pixels and column 0 is the event column, so lane n is column n + 1, and 5
    // pixels more land inside the cell. At 150 a minute a step is 100 ms, so the notes are at 400
    // and 1000 ms.
    click(2 * 40 + 5, 4 * 40 + 5);   // lane 1, step 4
    click(6 * 40 + 5, 10 * 40 + 5);  // lane 5, step 10
    choose(*editor->eventDropDown, "Hey!");
    // The event takes its name from the list, so "Hey!" has to be chosen before the click.
    click(20, 6 * 40 + 5);            // the event column, step 6
    ASSERT_EQ(editor->_song->section(0)->sectionNotes->length(), 2);
    ASSERT_EQ(editor->_song->events->length(), 1);
    // Kept as text and not as references, because the editor and its chart are replaced further
    // down.
    const std::string notes = notesOf(*editor->_song);
    const std::string events = rt::Json::stringify(rt::Dynamic(editor->_song->events));

    saveInto("Save", "mods/data/test/test.json");
    ASSERT_TRUE(platform::files::exists("mods/data/test/test.json"));
    // Reads the file through the game's own loader, apart from the editor, so an error in saving
    // is found before the reload is tried.
    EXPECT_EQ(notesOf(*Song::loadFromJson("test", "test")), notes) << "the reader reads the notes saved";

    // Reload JSON asks first; OK restarts the editor on the saved file.
    editor->ignoreWarnings = false;
    ChartingTabsTest::click(widget<PxButton>("Song", "Reload JSON"));
    keys.frames(2);
    auto* prompt = dynamic_cast<Prompt*>(editor->subState.get());
    ASSERT_TRUE(prompt);
    editor->_song->section(0)->sectionNotes = rt::make<rt::Array>();  // work that the reload throws away
    prompt->buttonAccept->onUp->fire();
    keys.step();
    auto* reloaded = waitFor<ChartingState>();
    ASSERT_TRUE(reloaded);
    // waitFor would also accept the old editor if the restart had not happened, so the two are
    // compared. The fixture still holds the old one here, which keeps its address from being used
    // again.
    ASSERT_NE(reloaded, editor.get()) << "a new editor";
    editor = rt::Ref<ChartingState>(reloaded);
    keys.frames(2);
    EXPECT_EQ(notesOf(*editor->_song), notes);
    EXPECT_EQ(rt::Json::stringify(rt::Dynamic(editor->_song->events)), events);

    // The events file, cleared and loaded back.
    saveInto("Save Events", "mods/data/test/events.json");
    ASSERT_TRUE(platform::files::exists("mods/data/test/events.json"));
    // Without clearing first, a load that did nothing would leave the same events in place and
    // pass.
    editor->clearEvents();
    ASSERT_EQ(editor->_song->events->length(), 0);
    ChartingTabsTest::click(widget<PxButton>("Song", "Load Events"));
    EXPECT_EQ(rt::Json::stringify(rt::Dynamic(editor->_song->events)), events);

    // Gameplay makes its notes from the same rows: lane 1 the player's
    // (a section the player sings), lane 5 the opponent's lane 1.
    keys.tap(PxKey::ENTER);
    PlayState* play = waitFor<PlayState>();
    ASSERT_TRUE(play) << "gameplay started from the editor";
    std::vector<std::string> made;
    // Collects each note as time/lane/side and leaves out the pieces of sustains. Both lists are
    // read because a note moves from unspawnNotes to notes when it comes into play, and some may
    // have done so by now.
    auto note = [&](const rt::Dynamic& d) {
        if (auto* n = dynamic_cast<Note*>(d.asObject()); n && !n->isSustainNote)
            made.push_back(rt::numberToString(n->strumTime) + "/" + std::to_string(n->noteData) +
                           (n->mustPress ? "p" : "o"));
    };
    for (const rt::Dynamic& d : play->unspawnNotes->items) note(d);
    for (int32_t i = 0; play->notes && i < play->notes->length; ++i) note(rt::Dynamic(play->notes->member(i)));
    // Sorted as text, which puts "1000" before "400". Lane 5 becomes lane 1 of the opponent, 5 -
    // 4, because the section is the player's.
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{"1000/1o", "400/1p"}));
}

} // namespace chart_tabs_test
