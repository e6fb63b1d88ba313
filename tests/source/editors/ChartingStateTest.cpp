// The chart editor in a running game over the generated content: the chart
// it starts from, the help and zoom texts, section starts and steps under
// tempo changes, moving between sections with the music, the grid's height
// per zoom, the sprites drawn for notes, sustains and events, the health
// icons read from character files, and the end of the instrumental.
#include "../MenuKeysFixture.h"
#include "../PlayPicture.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIGroup.h"
#include "pixie/ui/PxUITabMenu.h"
#include "source/Conductor.h"
#include "source/Discord.h"
#include "source/HealthIcon.h"
#include "source/Note.h"
#include "source/PlayState.h"
#include "source/Section.h"
#include "source/Song.h"
#include "source/editors/AttachedPxText.h"
#include "source/editors/ChartingState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds one chart row. A note row holds its time in ms, its lane, its sustain in ms and,
// optionally, a note type and more values; an event row holds its time and a list of [name, value
// 1, value 2] rows.
rt::Ref<rt::Array> row(std::initializer_list<rt::Dynamic> values) { return rt::make<rt::Array>(values); }

// The section stores references to the rows, not copies. A test can therefore keep its own handle
// on a row and read from it what the editor changed, as NoteRowsAreTidiedAndLabelled does.
rt::Ref<Section> section(bool mustHit = true, std::vector<rt::Ref<rt::Array>> rows = {}) {
    auto sec = rt::make<Section>(16);
    sec->mustHitSection = mustHit;
    for (auto& r : rows) sec->sectionNotes->push(rt::Dynamic(r));
    return sec;
}

// A chart of the editor's test song at 150 a minute (1600 ms a section).
rt::Ref<Song> chart(std::vector<rt::Ref<Section>> sections, const std::string& name = "Test") {
    // 150 beats a minute make 60000 / 150 = 400 ms a beat and 100 ms a step, so 16 steps last 1600
    // ms. The times and pixel positions expected below rest on these numbers.
    auto song = rt::make<Song>(name, rt::make<rt::Array>(), 150);
    song->events = rt::make<rt::Array>();
    for (auto& s : sections) song->notes->push(rt::Dynamic(s));
    return song;
}

// Opens the editor on a chart of the test's choice. The remembered section, the last song and the
// vortex switch are statics that outlive an editor, so they are reset on both sides of a test;
// otherwise one test's section would be the next one's starting point.
class ChartingStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys.setUp("tamblo_chart_");
        ChartingState::curSection = 0;
        ChartingState::lastSong.clear();
        ChartingState::vortex = false;
    }
    void TearDown() override {
        // The game is taken down first and the statics reset after it, so nothing that runs during
        // the teardown can leave a value behind.
        keys.tearDown();
        ChartingState::curSection = 0;
        ChartingState::lastSong.clear();
        ChartingState::vortex = false;
    }

    // The song has to be in PlayState::SONG before the editor opens, because the editor takes its
    // chart from there. With null it makes its own chart, "Test" at 150.
    rt::Ref<ChartingState> open(const rt::Ref<Song>& song = nullptr) {
        PlayState::SONG = song;
        return keys.open(rt::make<ChartingState>());
    }
    // Borrowed from the sound front end and possibly null, which is why tests assert it before
    // use.
    static PxSound* music() { return PxG::sound->music.get(); }

    // Collects the live members in group order and skips null slots. An index into the result is
    // therefore a position among live members, which differs from the group's own index once a
    // slot is empty.
    template <class T>
    static std::vector<T*> membersOf(PxTypedGroup<T>& group) {
        std::vector<T*> out;
        for (int32_t i = 0; i < group.length; ++i)
            if (T* m = group.member(i)) out.push_back(m);
        return out;
    }

    menutest::MenuKeys keys;
};

TEST_F(ChartingStateTest, WithoutAChartItMakesTheTestSongAndShowsItsHelp) {
    auto editor = open();
    ASSERT_TRUE(editor->_song);
    EXPECT_EQ(editor->_song->song, "Test");
    EXPECT_EQ(editor->_song->bpm, 150);
    EXPECT_EQ(editor->_song->notes->length(), 2) << "the default section and the one every visit appends";
    EXPECT_EQ(PlayState::SONG.get(), editor->_song.get());
    EXPECT_EQ(editor->_song->splashSkin, std::optional<std::string>("noteSplashes"));
    EXPECT_FALSE(editor->_song->player3);
    EXPECT_EQ(editor->currentSongName, "test");
    ASSERT_TRUE(DiscordClient::currentPresence());
    EXPECT_EQ(DiscordClient::currentPresence()->details, "Chart Editor");
    EXPECT_EQ(DiscordClient::currentPresence()->state, std::optional<std::string>("Test"));

    ASSERT_TRUE(editor->UI_box);
    EXPECT_EQ(editor->UI_box->x, 660);
    EXPECT_EQ(editor->UI_box->y, 25);
    EXPECT_EQ(editor->UI_box->get_width(), 300);
    ASSERT_EQ(editor->UI_box->get_numTabs(), 5);
    EXPECT_EQ(editor->UI_box->get_selected_tab_id(), "Song");
    for (const char* tab : {"Song", "Section", "Note", "Events", "Charting"})
        EXPECT_TRUE(editor->UI_box->getTabGroup(tab)) << tab << " has its page";

    // The lines share the panel's left edge, 660, and stand 14 pixels apart, so the last of the 19
    // starts at 433 + 14 * 18 = 685. Dropping a blank line would move up the lines after it.
    ASSERT_EQ(editor->helpLines.size(), 19u) << "blank and tab-only lines count";
    for (size_t i = 0; i < editor->helpLines.size(); ++i) {
        EXPECT_EQ(editor->helpLines[i]->x, 660);
        EXPECT_EQ(editor->helpLines[i]->y, 433 + 14.0 * static_cast<double>(i));
    }
    EXPECT_EQ(editor->helpLines[0]->text, "W/S or Mouse Wheel - Change Conductor's strum time");
    EXPECT_EQ(editor->helpLines[1]->text, "\t\t");
    EXPECT_EQ(editor->zoomTxt->text, "Zoom: 1x");

    // Sixteen built-in events, the first with an empty name. Events read from mod folders follow
    // from index 16.
    ASSERT_EQ(editor->eventStuff->length(), 16);
    EXPECT_EQ(editor->eventStuff->get(0).asArray()->get(0).toString(), "");
    EXPECT_EQ(editor->eventStuff->get(15).asArray()->get(0).toString(), "Change Scroll Speed");
    EXPECT_EQ(editor->noteTypeIntMap->get(rt::Dynamic(3)).toString(), "Hurt Note");
}

// Coming back keeps the section when the song is the same (clamped to the
// chart), and starts at 0 for another song or a chart without sections.
TEST_F(ChartingStateTest, TheRememberedSectionIsClampedAndResetForAnotherSong) {
    // The remembered section is clamped to the chart as it was handed over, before the extra
    // section is appended: with 3 sections a remembered 5 becomes 2, although the editor then
    // holds 4. The song is compared by its lower-case key, so "test" matches the chart named
    // "Test".
    struct Case {
        const char* lastSong;
        int sections;
        int remembered;
        int expected;
    } cases[] = {{"test", 3, 5, 2}, {"test", 3, 1, 1}, {"another", 3, 2, 0}, {"test", 0, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lastSong) + " " + std::to_string(c.sections) + " " + std::to_string(c.remembered));
        std::vector<rt::Ref<Section>> sections;
        for (int i = 0; i < c.sections; ++i) sections.push_back(section());
        ChartingState::lastSong = c.lastSong;
        ChartingState::curSection = c.remembered;
        auto editor = open(chart(sections));
        EXPECT_EQ(ChartingState::curSection, c.expected);
        EXPECT_EQ(editor->_song->notes->length(), c.sections + 1);
        EXPECT_EQ(ChartingState::lastSong, "test");
    }
}

TEST_F(ChartingStateTest, SectionsStartAfterFourBeatsOfTheirTempo) {
    auto editor = open(chart({section(), section(), section(), section()}));
    // sectionStartTime works from the static curSection, so the lambda sets it anew before each
    // question. The start is the sum of the lengths of the sections before it: 3 * 1600 = 4800 at
    // a steady 150.
    auto startOf3 = [&] {
        ChartingState::curSection = 3;
        return editor->sectionStartTime();
    };
    EXPECT_EQ(editor->sectionStartTime(), 0);
    EXPECT_EQ(startOf3(), 4800);
    editor->_song->section(1)->changeBPM = true;
    editor->_song->section(1)->bpm = 100;
    // A tempo change holds for the sections after it as well. Section 1 at 100 lasts 4 * 600 =
    // 2400 ms, and so does section 2, which has no change of its own.
    EXPECT_EQ(startOf3(), 6400) << "1600 + 2400 + 2400";
    // The argument is an offset from curSection, so -1 asks for the start of section 2: 1600 +
    // 2400 = 4000.
    EXPECT_EQ(editor->sectionStartTime(-1), 4000);
    // A change to no tempo at all is passed over instead of giving infinity.
    editor->_song->section(1)->bpm = 0;
    EXPECT_EQ(startOf3(), 4800);
    // The change flag is still set but there is no tempo to go with it. This counts as no change,
    // and 150 stays in force.
    editor->_song->section(1)->bpm = std::nullopt;
    EXPECT_EQ(startOf3(), 4800);
    ChartingState::curSection = 0;
}

TEST_F(ChartingStateTest, StepsCountFromTheLastTempoChangeStrictlyBeforeTheMusic) {
    auto editor = open();
    ASSERT_TRUE(music());
    Conductor::changeBPM(150);
    // Each entry gives step, time, tempo and step length. 1600 ms at 100 ms a step would be step
    // 16, but the second entry says 20, so the result shows which entry was counted from.
    Conductor::bpmChangeMap = {{0, 0, 150, 100}, {20, 1600, 100, 150}};
    // Paused, so that the time set below does not run on before it is read.
    music()->pause();
    music()->set_time(1600);
    EXPECT_EQ(editor->recalculateSteps(), 16) << "at the change's own time the one before still counts";
    EXPECT_EQ(editor->curBeat, 4);
    music()->set_time(1601);
    EXPECT_EQ(editor->recalculateSteps(), 20);
    // The argument is added to the music's time: 1601 + 250 lies 251 ms after the change. The
    // division uses Conductor's current step of 100 ms, not the entry's 150, giving 20 + 2 = 22,
    // where 150 would give 21.
    EXPECT_EQ(editor->recalculateSteps(250), 22);
    // The map is static and would otherwise carry these made-up entries into later tests.
    Conductor::bpmChangeMap.clear();
}

TEST_F(ChartingStateTest, ChangingToAMissingSectionGoesToTheFirstWithTheMusicThere) {
    auto editor = open(chart({section(), section(), section()}));
    ASSERT_TRUE(music());
    const int count = editor->_song->notes->length();
    editor->changeSection(2);
    EXPECT_EQ(ChartingState::curSection, 2);
    EXPECT_EQ(music()->get_time(), 3200);
    EXPECT_EQ(Conductor::songPosition, 3200);
    // One index below the range and one just past it. The editor is first moved to section 2 with
    // the music playing, so that section 0, time 0 and the stop can be told from a call that did
    // nothing.
    for (int sec : {-1, count}) {
        editor->changeSection(2);
        music()->play();
        editor->changeSection(sec);
        EXPECT_EQ(ChartingState::curSection, 0) << sec;
        EXPECT_EQ(music()->get_time(), 0) << sec;
        EXPECT_FALSE(music()->get_playing()) << sec;
    }
    editor->changeSection(1);
    // Without an argument the music returns to the start of the current section, 1600 for section
    // 1. With true it returns to the start of the song, and the section becomes 0.
    editor->resetSection();
    EXPECT_EQ(music()->get_time(), 1600);
    editor->resetSection(true);
    EXPECT_EQ(music()->get_time(), 0);
    EXPECT_EQ(ChartingState::curSection, 0);
}

TEST_F(ChartingStateTest, TheGridGrowsWithTheZoomAndTimeMapsOntoIt) {
    auto editor = open();
    // The zoom factors by index. The grid is 32 rows of 40 pixels, two sections of 16 steps, times
    // the factor: 1280 pixels at 1, 640 at 0.5 and 30720 at 24.
    const double texts[] = {0.5, 1, 2, 4, 8, 12, 16, 24};
    for (int index = 0; index < 8; ++index) {
        editor->curZoom = index;
        editor->updateZoom();
        const double height = std::trunc(40 * 32 * texts[index]);
        EXPECT_EQ(editor->gridBG->height, height) << index;
        // One section of 16 steps fills the upper half of the grid at each zoom, and the lower
        // half belongs to the next section. getStrumTime has to undo the mapping exactly, or a
        // click would land on another time than the one drawn there.
        EXPECT_EQ(editor->getYfromStrum(16 * Conductor::stepCrochet, false), height / 2) << index;
        EXPECT_DOUBLE_EQ(editor->getStrumTime(height / 2, false), 16 * Conductor::stepCrochet) << index;
    }
    EXPECT_EQ(editor->zoomTxt->text, "Zoom: 24x");
    editor->curZoom = 0;
    editor->updateZoom();
    EXPECT_EQ(editor->zoomTxt->text, "Zoom: 0.5x");
    EXPECT_EQ(editor->gridBG->height, 640);
}

// Column 0 is for events, columns 1 to 4 are the left set and 5 to 8 the right one. The two
// sections differ in who sings, so the next section's lanes change sets to line up with the heads
// shown for the current one.
TEST_F(ChartingStateTest, TheNextSectionIsDrawnBelowInItsOwnLaneSets) {
    // Section 1 is the opponent's: its lane 0 note belongs to the right
    // set and its lane 4 note to the left one when drawn under section 0.
    auto editor = open(chart({section(true, {row({400.0, 1, 0})}),
                              section(false, {row({1600.0, 0, 0}), row({1800.0, 4, 0})})}));
    auto next = membersOf(*editor->nextRenderedNotes);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next[0]->x, 5 * 40) << "lane 0 in column 5";
    EXPECT_EQ(next[1]->x, 1 * 40) << "lane 4 in column 1";
    EXPECT_EQ(next[0]->y, 640);
    // 1800 ms is 200 ms into section 1, two steps of 40 pixels, below the 640 pixels that the
    // current section takes up at zoom 1.
    EXPECT_EQ(next[1]->y, 640 + 80);
    EXPECT_DOUBLE_EQ(next[0]->alpha, 0.6);
    auto current = membersOf(*editor->curRenderedNotes);
    ASSERT_EQ(current.size(), 1u);
    EXPECT_EQ(current[0]->x, 80);
    EXPECT_EQ(current[0]->y, 160);
    EXPECT_TRUE(current[0]->mustPress);

    // The last section (one is appended on entry) has nothing below it.
    editor->changeSection(editor->_song->notes->length() - 1);
    EXPECT_EQ(editor->nextRenderedNotes->length, 0);
    EXPECT_EQ(editor->nextRenderedSustains->length, 0);
}

// Rows as charts hold them: type elements are tidied as they are drawn
// and labelled by number, early notes stay in view, and a section without
// a length still places its notes.
TEST_F(ChartingStateTest, NoteRowsAreTidiedAndLabelled) {
    auto empty = row({1700.0, 1, 0, ""});
    auto emptyThenMore = row({1750.0, 1, 0, "", 7});
    auto numeric = row({1800.0, 2, 0, 2});
    auto unknown = row({1900.0, 3, 0, "Spooky"});
    auto early = row({-700.0, 5, 0});
    auto shortSustain = row({2000.0, 6, 10.0});
    auto sec1 = section(true, {empty, emptyThenMore, numeric, unknown, early, shortSustain});
    auto editor = open(chart({section(), sec1}));
    editor->changeSection(1);

    EXPECT_EQ(empty->length(), 3) << "the empty type element is removed";
    ASSERT_EQ(emptyThenMore->length(), 5) << "one with a value after it stays";
    EXPECT_EQ(emptyThenMore->get(4).asNumber(0), 7);
    // A type given as a number is replaced in the row by its name: 2 becomes "Hey!". A name the
    // editor does not know is left as it is.
    EXPECT_EQ(numeric->get(3).toString(), "Hey!");
    EXPECT_EQ(unknown->get(3).toString(), "Spooky");

    std::vector<std::string> labels;
    for (AttachedPxText* label : membersOf(*editor->curRenderedNoteType)) labels.push_back(label->text);
    // Just two of the six notes are labelled: a known type by its number, an unknown one by a
    // question mark. An empty or absent type gets no label.
    EXPECT_EQ(labels, (std::vector<std::string>{"2", "?"}));

    auto notes = membersOf(*editor->curRenderedNotes);
    ASSERT_EQ(notes.size(), 6u);
    // At -700 ms the note would sit at (-700 - 1600) / 100 * 40 = -920, far above the view.
    EXPECT_EQ(notes[4]->y, -150) << "never drawn higher than -150";
    auto bars = membersOf(*editor->curRenderedSustains);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]->height, 40) << "a sustain under a step still shows 40 pixels at zoom 1";
    EXPECT_EQ(bars[0]->x, notes[5]->x + 16);

    for (int length : {0, -3}) {
        // The length takes part in placing the notes, where zero could give an infinite or
        // undefined height. updateGrid makes the sprites afresh, so the members are fetched again
        // after each call.
        sec1->lengthInSteps = length;
        editor->updateGrid();
        for (Note* n : membersOf(*editor->curRenderedNotes)) EXPECT_TRUE(std::isfinite(n->y)) << length;
    }
    sec1->lengthInSteps = std::nullopt;
    editor->updateGrid();
    // With no length the section counts as 16 steps: 1800 ms is two steps in, at 80 pixels.
    EXPECT_EQ(membersOf(*editor->curRenderedNotes)[2]->y, 80);
}

TEST_F(ChartingStateTest, EventRowsShowTheirNamesAndValues) {
    auto song = chart({section(), section()});
    // Three levels of nesting: the row holds a time and a list, and the list holds one row for
    // each sub-event. The inner rows are wrapped in Dynamic so that they stay arrays inside the
    // outer one.
    song->events->push(rt::Dynamic(row({1000.7, rt::Dynamic(row({rt::Dynamic(row({"Hey!", "BF", "0.6"}))}))})));
    song->events->push(rt::Dynamic(row({1200.0, rt::Dynamic(row({rt::Dynamic(row({"Set GF Speed", "2", ""})),
                                                                 rt::Dynamic(row({"Hey!", "", ""})),
                                                                 rt::Dynamic(row({"Kill Henchmen", "", ""}))}))})));
    song->events->push(rt::Dynamic(row({1700.0, rt::Dynamic(row({rt::Dynamic(row({"Hey!", "GF", ""}))}))})));
    auto editor = open(song);
    auto labels = membersOf(*editor->curRenderedNoteType);
    ASSERT_EQ(labels.size(), 2u);
    // A single event shows its time without the fraction, 1000.7 as 1000, and both values. Several
    // events at one time show just their count and names, and that shorter label is set 8 pixels
    // lower.
    EXPECT_EQ(labels[0]->text, "Event: Hey! (1000 ms)\nValue 1: BF\nValue 2: 0.6");
    EXPECT_EQ(labels[1]->text, "3 Events:\nSet GF Speed, Hey!, Kill Henchmen");
    EXPECT_EQ(labels[0]->yAdd, 0);
    EXPECT_EQ(labels[1]->yAdd, 8);
    auto markers = membersOf(*editor->curRenderedNotes);
    ASSERT_EQ(markers.size(), 2u);
    // A lane of -1 marks an event among the note sprites.
    EXPECT_EQ(markers[0]->noteData, -1);
    EXPECT_EQ(markers[0]->x, 0) << "the event column";
    auto next = membersOf(*editor->nextRenderedNotes);
    ASSERT_EQ(next.size(), 1u) << "the next section's event, without a label";
    EXPECT_EQ(next[0]->y, 640 + 40);
    EXPECT_EQ(editor->getEventName(row({})), "");
}

TEST_F(ChartingStateTest, VortexBeatLinesFollowTheZoomIndex) {
    auto editor = open();
    auto linesAt = [&] {
        std::vector<double> ys;
        // Beat lines are told from the grid layer's other sprites by their height of one pixel.
        for (PxSprite* s : membersOf(*editor->gridLayer))
            if (s->height == 1) ys.push_back(s->y);
        return ys;
    };
    editor->curZoom = 3;
    editor->updateZoom();
    EXPECT_TRUE(linesAt().empty());
    ChartingState::vortex = true;
    // The switch is a plain static, so setting it draws nothing until the layer is rebuilt.
    editor->reloadGridLayer();
    // The spacing is a beat of 160 pixels times the zoom index, 3 * 160 = 480, and not times the
    // factor 4 that the index stands for, which would give 640.
    EXPECT_EQ(linesAt(), (std::vector<double>{480, 960, 1440}));
}

TEST_F(ChartingStateTest, HealthIconsComeFromTheCharacterFiles) {
    // The test's own game folder: its mods are its own.
    std::filesystem::create_directories("mods/characters");
    std::ofstream("mods/characters/ghost.json") << R"({"healthicon": "spirit"})";
    std::ofstream("mods/characters/broken.json") << R"({"healthicon": )";
    auto editor = open();
    const std::string bfIcon = editor->loadHealthIconFromCharacter("bf");
    EXPECT_FALSE(bfIcon.empty());
    EXPECT_EQ(editor->loadHealthIconFromCharacter("ghost"), "spirit");
    // A file that does not parse, a name without a file and a name that climbs out of the
    // character folder all fall back to bf's icon. The last one would otherwise reach the real
    // ghost file.
    for (const char* name : {"broken", "nobody", "../mods/characters/ghost"})
        EXPECT_EQ(editor->loadHealthIconFromCharacter(name), bfIcon) << name;

    editor->_song->player1 = "ghost";
    // When the opponent sings, the player's icon is on the right, so player1's "spirit" is
    // expected there. With gfSection set as well, the left head becomes gf.
    editor->_song->section(0)->mustHitSection = false;
    editor->updateHeads();
    EXPECT_EQ(editor->rightIcon->getCharacter(), "spirit");
    editor->_song->section(0)->gfSection = true;
    editor->updateHeads();
    EXPECT_EQ(editor->leftIcon->getCharacter(), "gf");
}

TEST_F(ChartingStateTest, TheEndOfTheInstrumentalRewindsToTheStartWithTheVocalsGoing) {
    if (!keys.audio) GTEST_SKIP() << "no loopback audio device";
    auto editor = open(chart({section(), section(), section()}));
    ASSERT_TRUE(music());
    ASSERT_TRUE(music()->onComplete);
    editor->changeSection(2);
    music()->play();
    // The end handler is called directly rather than waiting for the track to run out. The
    // instrumental stops at 0 while the vocals restart and run on in real time, hence a bound on
    // their time and not an exact value.
    music()->onComplete();
    EXPECT_EQ(ChartingState::curSection, 0);
    EXPECT_FALSE(music()->get_playing());
    EXPECT_EQ(music()->get_time(), 0);
    EXPECT_EQ(Conductor::songPosition, 0);
    ASSERT_TRUE(editor->vocals);
    EXPECT_TRUE(editor->vocals->get_playing());
    EXPECT_LT(editor->vocals->get_time(), 50);
}

TEST(AttachedPxText, FollowsItsSpriteInTheSameFrame) {
    auto sprite = rt::make<PxSprite>(100, 50);
    auto label = rt::make<AttachedPxText>(0, 0, 0, std::string("x"), 8);
    label->update(0.016);
    EXPECT_EQ(label->x, 0) << "without a sprite it stays where it is";
    label->sprTracker = sprite;
    label->xAdd = -32;
    label->yAdd = 6;
    sprite->set_alpha(0.5);
    sprite->set_angle(30);
    // One update is enough to take over place, alpha and angle: x is 100 - 32 = 68 and y is 50 + 6
    // = 56.
    label->update(0.016);
    EXPECT_EQ(label->x, 68);
    EXPECT_EQ(label->y, 56);
    EXPECT_DOUBLE_EQ(label->alpha, 0.5);
    EXPECT_EQ(label->angle, 30);
}

} // namespace

namespace {

// The editor drawn by the GL renderer: a section as it shows on entry, and
// the tallest grid (zoom 24, 30720 pixels) drawn down to its last row
// although it is taller than any texture the renderer is allowed.
class ChartEditorPicture : public playtest::PlayPictureTest {
protected:
    void SetUp() override {
        PlayPictureTest::SetUp();
        if (IsSkipped()) return;
        ChartingState::curSection = 0;
        ChartingState::lastSong.clear();
        ChartingState::vortex = false;
        limit_ = renderer()->maxTextureSize();
    }
    void TearDown() override {
        if (renderer()) renderer()->setMaxTextureSize(limit_);
        ChartingState::curSection = 0;
        ChartingState::lastSong.clear();
        PlayPictureTest::TearDown();
    }
    rt::Ref<ChartingState> open(const rt::Ref<Song>& song) {
        PlayState::SONG = song;
        auto editor = rt::make<ChartingState>();
        // Both fades are skipped so that none covers the picture. The frames after the switch let
        // the editor take over and draw before a test looks at it.
        PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
        PxG::switchState(editor);
        for (int i = 0; i < 3; ++i) world.frame(17);
        return editor;
    }
    // The pixel showing world point (x, y) through the main camera.
    uint32_t atWorld(const std::vector<uint32_t>& px, double x, double y) {
        const int sx = static_cast<int>(std::floor(x - PxG::camera->scroll->x()));
        const int sy = static_cast<int>(std::floor(y - PxG::camera->scroll->y()));
        EXPECT_TRUE(sx >= 0 && sx < 1280 && sy >= 0 && sy < 720)
            << x << "," << y << " scroll " << PxG::camera->scroll->x() << "," << PxG::camera->scroll->y();
        // A point outside the stage fails the expectation above but does not stop the test, so the
        // coordinates are clamped to keep the read inside the 1280 by 720 picture.
        return at(px, std::clamp(sx, 0, 1279), std::clamp(sy, 0, 719));
    }
    // True when red reaches the given level and green and blue lie within 8 of it. A pixel of E7,
    // E6, E6 passes at D0, while a bright but coloured one fails.
    static bool grey(uint32_t pixel, int least) {
        const int r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
        return r >= least && std::abs(r - g) <= 8 && std::abs(r - b) <= 8;
    }
    int limit_ = 0;
};

TEST_F(ChartEditorPicture, ASectionAndTheTallestGridDrawnToItsLastRow) {
    // The notes are in lanes 1 and 6 and there are no events, so column 0 stays bare. The probes
    // at x = 20 read the grid's own cells in the middle of that column.
    auto song = chart({section(true, {row({400.0, 1, 0}), row({800.0, 6, 400.0})}), section(false)});
    auto editor = open(song);
    std::vector<uint32_t> px = renderStage(*world.stage);
    pixietest::saveScreenshot(px, "chart-editor-section.png");
    // Light checker cells on the grid, the dark backdrop left of it (right
    // of it lie the panel and the help text, whose glyphs move with the font).
    EXPECT_TRUE(grey(atWorld(px, 20, 300), 0xD0)) << std::hex << atWorld(px, 20, 300);
    EXPECT_FALSE(grey(atWorld(px, -150, 300), 0x70)) << std::hex << atWorld(px, -150, 300);

    // Lowered before updateZoom, so that the new grid is built under this limit: 30720 / 2048 = 15
    // tiles, with an edge at 7 * 2048 = 14336, the row probed below.
    renderer()->setMaxTextureSize(2048);
    editor->curZoom = 7;
    editor->updateZoom();
    ASSERT_EQ(editor->gridBG->height, 30720);
    // Both sides of a tile edge, then the last row.
    struct View {
        double centre;
        std::vector<double> rows;
    } views[] = {{14336, {14335, 14336, 14337}}, {30620, {30718, 30719}}};
    // The camera follows the play line: the music is put where the line
    // shows the row wanted, and the view stays in this section.
    editor->disableAutoScrolling = rt::make<PxUICheckBox>();
    editor->disableAutoScrolling->set_checked(true);
    for (const View& view : views) {
        // 1600 ms cover 15360 pixels at this zoom, 9.6 a ms. Row 14336 therefore comes at about
        // 1493 ms and row 30620 at about 3190 ms, past the end of section 0, where auto scrolling
        // would move on to another section.
        PxG::sound->music->set_time(view.centre / (editor->getYfromStrum(1) - editor->getYfromStrum(0)) *
                                    editor->zoomFactor());
        for (int i = 0; i < 2; ++i) world.frame(17);
        px = renderStage(*world.stage);
        for (double y : view.rows)
            EXPECT_TRUE(grey(atWorld(px, 20, y), 0x70)) << y << ": " << std::hex << atWorld(px, 20, y);
    }
    // The lower half lies under the next section's shade.
    EXPECT_FALSE(grey(atWorld(px, 20, 30719), 0xD0)) << std::hex << atWorld(px, 20, 30719);
    EXPECT_FALSE(grey(atWorld(px, 20, 30721), 0x70)) << "below the grid";
}

} // namespace
