// One frame of gameplay inside a running game: the score text, the spawn
// window, health and icons, the song clock and time text, the order of the
// pause and editor keys, the script hooks and variables, and the mod song's
// timeline.
#include "PlayFixture.h"
#include "ScriptTestHost.h"

#include "pixie/PxCamera.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/input/keyboard/PxKey.h"
#include "platform/display/Event.h"
#include "source/PlayerSettings.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxBar.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/HealthIcon.h"
#include "source/Note.h"
#include "source/PauseSubState.h"
#include "source/editors/ChartingState.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace playframetest {

namespace {

using playtest::PlayTest;
using playtest::ScriptTestHost;

// A song without tracks ("Test" has the chart editor's), so the clock runs
// by frame time.
rt::Ref<Song> chartAt(const std::vector<double>& times, double bpm = 120) {
    std::string rows;
    for (double t : times) rows += (rows.empty() ? "" : ",") + std::string("[") + std::to_string(t) + ", 4, 0]";
    return Song::parseJSONshit(R"({"song": {"song": "Silent", "bpm": )" + std::to_string(bpm) +
                               R"(, "speed": 1, "needsVoices": false, "player1": "bf", "player2": "dad", "events": [], "notes": [{"sectionNotes": [)" +
                               rows + "]}]}}");
}

int32_t faceOf(const HealthIcon* icon) { return icon->animation->get_curAnim()->curFrame; }

class PlayFrame : public PlayTest {
protected:
    rt::Ref<PlayState> playChart(const rt::Ref<Song>& chart) {
        PlayState::SONG = chart;
        return world.play(ScriptTestHost::holdCountdown);
    }
};

TEST_F(PlayFrame, TheScoreTextGainsItsRatingOnceANoteIsJudged) {
    rt::Ref<PlayState> s = playChart(chartAt({}));
    world.frame(17);
    EXPECT_EQ(s->scoreTxt->text, "Score: 0 | Misses: 0 | Rating: ?");
    // What one sick hit leaves behind.
    s->songScore = 350;
    s->ratingName = "Perfect!!";
    s->ratingPercent = 1;
    s->ratingFC = "SFC";
    world.frame(17);
    EXPECT_EQ(s->scoreTxt->text, "Score: 350 | Misses: 0 | Rating: Perfect!! (100%) - SFC");
    s->ratingPercent = 0.98765;
    s->ratingName = "Sick!";
    world.frame(17);
    EXPECT_EQ(s->scoreTxt->text, "Score: 350 | Misses: 0 | Rating: Sick! (98.76%) - SFC");
}

TEST_F(PlayFrame, NotesSpawnNewestFirstWithinTheWindow) {
    rt::Ref<PlayState> s = playChart(chartAt({2990, 3010, 5990, 6010}));
    // Before the countdown the clock stands still where the test puts it.
    Conductor::songPosition = 0;
    s->set_songSpeed(2);
    world.frame(17);
    ASSERT_EQ(s->notes->length, 1);
    EXPECT_EQ(s->unspawnNotes->length(), 3);
    s->set_songSpeed(0.5);
    world.frame(17);
    ASSERT_EQ(s->notes->length, 3);
    EXPECT_EQ(s->notes->member(0)->strumTime, 5990);
    EXPECT_EQ(s->notes->member(2)->strumTime, 2990);
    // A speed of 0 keeps a finite window rather than spawning everything
    // at once for ever after.
    s->set_songSpeed(0);
    world.frame(17);
    EXPECT_EQ(s->notes->length, 4);
    EXPECT_EQ(Conductor::songPosition, 0);
}

// The queue gives up its front as notes go live, a few a frame and many at
// once: what is left is the rest of the chart in order, each note held
// once by the list it is in (a handle lost or kept twice in the move shows
// in the holders' count), and read by name it is the same list.
TEST_F(PlayFrame, TheQueueKeepsTheRestOfTheChartInOrderAsNotesGoLive) {
    std::vector<double> times;
    for (int i = 0; i < 40; ++i) times.push_back(3000 + 100 * i);
    rt::Ref<PlayState> s = playChart(chartAt(times));
    std::vector<rt::Ref<Note>> chart;
    for (const rt::Dynamic& v : s->unspawnNotes->items) chart.emplace_back(v.as<Note>());
    ASSERT_EQ(chart.size(), times.size());
    // Each note's holders while it waits: the queue and the rest of the
    // screen. Going live swaps the queue for the live group.
    std::vector<int32_t> held;
    for (const rt::Ref<Note>& n : chart) held.push_back(n->refCount());

    // Clock positions: one note due, none, three, then a long jump.
    for (double at : {50.0, 90.0, 350.0, 355.0, 2500.0}) {
        Conductor::songPosition = at;
        world.frame(17);
        const size_t live = static_cast<size_t>(std::count_if(
            chart.begin(), chart.end(), [&](const rt::Ref<Note>& n) { return n->strumTime - at < 3000; }));
        ASSERT_EQ(s->notes->length, static_cast<int32_t>(live)) << at;
        const rt::Array* queue = rt::getField(s.get(), "unspawnNotes").asArray();
        ASSERT_EQ(queue, s->unspawnNotes.get());
        ASSERT_EQ(queue->items.size(), chart.size() - live) << at;
        for (size_t i = 0; i < queue->items.size(); ++i)
            EXPECT_EQ(queue->items[i].asObject(), chart[live + i].get()) << at << " slot " << i;
        for (size_t i = 0; i < chart.size(); ++i)
            EXPECT_EQ(chart[i]->refCount(), held[i]) << at << " note " << i;
    }
}

// Frames that take notes live with nothing reading the queue in between
// leave it as a read then finds it, by whichever way it is read: the rest
// of the chart from its first slot, each note let go of by the queue as it
// went live (counted before the read). A list written over the queue is
// the list read back and the one the next frames take notes from; a
// listener the live group gains reads the queue's front note by note.
TEST_F(PlayFrame, AQueueUnreadForFramesReadsAsTheRestOfTheChart) {
    std::vector<double> times;
    for (int i = 0; i < 40; ++i) times.push_back(3000 + 100 * i);
    using Read = const rt::Array* (*)(PlayState&);
    struct Way {
        const char* name;
        Read read;
    };
    const Way ways[] = {
        {"by name", [](PlayState& s) -> const rt::Array* { return rt::getField(&s, "unspawnNotes").asArray(); }},
        {"through the field", [](PlayState& s) -> const rt::Array* { return s.unspawnNotes.operator->(); }},
        {"as a whole", [](PlayState& s) -> const rt::Array* { return &*s.unspawnNotes; }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        rt::Ref<PlayState> s = playChart(chartAt(times));
        std::vector<rt::Ref<Note>> chart;
        for (const rt::Dynamic& v : s->unspawnNotes->items) chart.emplace_back(v.as<Note>());
        std::vector<int32_t> held;
        for (const rt::Ref<Note>& n : chart) held.push_back(n->refCount());
        auto check = [&](size_t live) {
            for (size_t i = 0; i < chart.size(); ++i) EXPECT_EQ(chart[i]->refCount(), held[i]) << "note " << i;
            const rt::Array* queue = way.read(*s);
            ASSERT_EQ(queue->items.size(), chart.size() - live);
            for (size_t i = 0; i < queue->items.size(); ++i)
                EXPECT_EQ(queue->items[i].asObject(), chart[live + i].get()) << "slot " << i;
        };
        for (double at : {50.0, 90.0, 350.0, 355.0}) {
            Conductor::songPosition = at;
            world.frame(17);
        }
        ASSERT_EQ(s->notes->length, 4);
        check(4);

        // Written over while notes have gone live since the last read.
        Conductor::songPosition = 560;
        world.frame(17);
        ASSERT_EQ(s->notes->length, 6);
        auto rest = rt::make<rt::Array>();
        for (size_t i = 10; i < chart.size(); ++i) rest->push(rt::Dynamic(chart[i]));
        rt::setField(s.get(), "unspawnNotes", rt::Dynamic(rest));
        for (size_t i = 6; i < 10; ++i) --held[i]; // left by the queue written over, taken by nothing
        EXPECT_EQ(way.read(*s), rest.get());
        ASSERT_EQ(rest->items.size(), chart.size() - 10);
        for (size_t i = 0; i < rest->items.size(); ++i) EXPECT_EQ(rest->items[i].asObject(), chart[10 + i].get());
        Conductor::songPosition = 1050; // notes at 3000 .. 4000 due: the written list's first one
        world.frame(17);
        EXPECT_EQ(s->notes->length, 7);
        EXPECT_EQ(s->notes->member(0), chart[10].get());
        ASSERT_EQ(way.read(*s)->items.size(), chart.size() - 11);
        EXPECT_EQ(way.read(*s)->items.front().asObject(), chart[11].get());

        // A listener, the queue's front behind it.
        Conductor::songPosition = 1250;
        world.frame(17);
        std::vector<const rt::Object*> fronts;
        s->notes->memberAdded().add([&](Note*) {
            const rt::Array* queue = rt::getField(s.get(), "unspawnNotes").asArray();
            fronts.push_back(queue->items.empty() ? nullptr : queue->items.front().asObject());
        });
        Conductor::songPosition = 1450;
        world.frame(17);
        const std::vector<const rt::Object*> seen = {chart[13].get(), chart[14].get()};
        EXPECT_EQ(fronts, seen);
        check(15);

        // Every note live: an empty queue.
        Conductor::songPosition = 3950;
        world.frame(17);
        EXPECT_EQ(way.read(*s)->items.size(), 0u);
    }
}

// A list taken from the field and kept (as a mod's code may keep it) is
// read past the queue: it never shows the notes gone live as a gap.
TEST_F(PlayFrame, AQueueKeptByAnotherHolderNeverShowsAGap) {
    std::vector<double> times;
    for (int i = 0; i < 12; ++i) times.push_back(3000 + 100 * i);
    rt::Ref<PlayState> s = playChart(chartAt(times));
    const rt::Ref<rt::Array> kept = s->unspawnNotes.list();
    std::vector<const rt::Object*> chart;
    for (const rt::Dynamic& v : kept->items) chart.push_back(v.asObject());
    for (double at : {50.0, 90.0, 350.0}) {
        Conductor::songPosition = at;
        world.frame(17);
        const size_t live = static_cast<size_t>(s->notes->length);
        ASSERT_EQ(kept->items.size(), chart.size() - live) << "at " << at;
        for (size_t i = 0; i < kept->items.size(); ++i) EXPECT_EQ(kept->items[i].asObject(), chart[live + i]);
    }
    EXPECT_EQ(s->notes->length, 4);
}

// The frame's note pass and a note it takes out in the same step: the one
// note of a chart, spawned and gone past its kill offset in one frame, is
// held by the live group alone once the queue lets go of it (its row list,
// the other holder, let go of first, as a script may). Its miss is counted
// once, it leaves the group, and nothing keeps it afterwards.
TEST_F(PlayFrame, ANoteTheLiveGroupAloneHoldsIsMissedAndLetGoOfInItsOwnStep) {
    rt::Ref<PlayState> s = playChart(chartAt({1000}));
    // The receptors the pass places notes by (the held countdown makes none).
    s->skipArrowStartTween = true;
    s->generateStaticArrows(0);
    s->generateStaticArrows(1);
    rt::Ref<ScriptTestHost> host = ScriptTestHost::attach(*s);
    rt::Weak<Note> note;
    {
        rt::Ref<Note> queued(s->unspawnNotes->items.at(0).as<Note>());
        ASSERT_TRUE(queued && queued->mustPress);
        note = rt::Weak<Note>(queued.get());
    }
    s->noteRows = rt::make<rt::Array>();
    Conductor::songPosition = 1000 + s->noteKillOffset + 1;
    world.frame(17);
    EXPECT_EQ(host->count("noteMiss"), 1);
    EXPECT_EQ(s->notes->length, 0);
    EXPECT_EQ(s->songMisses, 1);
    EXPECT_FALSE(note.lock());
}

TEST_F(PlayFrame, HealthIsCappedBeforeTheIconsFacesAndPlaces) {
    rt::Ref<PlayState> s = playChart(chartAt({}));
    world.frame(17);
    const double mid = s->healthBar->x + s->healthBar->get_width() * 0.5;
    EXPECT_DOUBLE_EQ(s->iconP1->x, mid - 26);
    EXPECT_DOUBLE_EQ(s->iconP2->x, s->iconP1->x - 101);
    EXPECT_EQ(faceOf(s->iconP1.get()), 0);
    EXPECT_EQ(faceOf(s->iconP2.get()), 0);

    s->health = 2.2;
    world.frame(17);
    EXPECT_EQ(s->health, 2);
    world.frame(17);
    EXPECT_EQ(faceOf(s->iconP1.get()), 0);
    EXPECT_EQ(faceOf(s->iconP2.get()), 1);
    s->health = 0.2;
    world.frame(17);
    world.frame(17);
    EXPECT_EQ(faceOf(s->iconP1.get()), 1);
    EXPECT_EQ(faceOf(s->iconP2.get()), 0);

    // The beat's bump eases back toward 1.
    s->iconP1->scale.set(1.2, 1.2);
    world.frame(17);
    EXPECT_NEAR(s->iconP1->scale.x(), 1 + (1 - 0.017 * 9) * 0.2, 1e-9);
}

TEST_F(PlayFrame, TheClockRunsByFrameTimeAndTheTimeText) {
    rt::Ref<PlayState> s = playChart(chartAt({}));
    // The countdown not started: the clock stands.
    world.frame(17);
    EXPECT_EQ(Conductor::songPosition, -5000);
    s->startedCountdown = true;
    Conductor::songPosition = -10;
    world.frame(17);
    EXPECT_NEAR(Conductor::songPosition, 7, 1e-9);
    EXPECT_FALSE(s->startingSong);

    s->startingSong = false;
    s->songLength = 10000;
    struct Case {
        const char* type;
        double at;
        const char* text;
    };
    for (const Case c : {Case{"Time Elapsed", -500, "0:00"}, Case{"Time Elapsed", 3000, "0:03"},
                         Case{"Time Left", 3000, "0:06"}, Case{"Time Left", 12000, "0:00"}}) {
        ClientPrefs::timeBarType = c.type;
        Conductor::songPosition = c.at;
        world.frame(17);
        EXPECT_EQ(s->timeTxt->text, c.text) << c.type << " " << c.at;
    }
    ClientPrefs::timeBarType = "Song Name";
    s->timeTxt->set_text("Test");
    world.frame(17);
    EXPECT_EQ(s->timeTxt->text, "Test");
    // Paused: the clock still moves, the song time and the text do not.
    s->paused = true;
    const double songTime = s->songTime;
    const double before = Conductor::songPosition;
    world.frame(17);
    EXPECT_NEAR(Conductor::songPosition, before + 17, 1e-9);
    EXPECT_EQ(s->songTime, songTime);
}

TEST_F(PlayFrame, HooksAndScriptVariablesEachFrame) {
    rt::Ref<PlayState> s = playChart(chartAt({}));
    rt::Ref<ScriptTestHost> host = ScriptTestHost::attach(*s);
    world.frame(17);
    ASSERT_GE(host->calls.size(), 2u);
    EXPECT_EQ(host->calls.front().event, "onUpdate");
    EXPECT_EQ(host->calls.back().event, "onUpdatePost");
    EXPECT_DOUBLE_EQ(host->calls.back().args->get(0).asFloat(), 0.017);
    EXPECT_EQ(host->globals["botPlay"].asBool(), false);
    EXPECT_EQ(host->globals["cameraX"].asFloat(), s->camFollowPos->x);

    int seen = 0;
    s->shaderUpdates->push(rt::Dynamic(rt::Callback<void(double)>([&](double e) { seen += e > 0; }).function()));
    world.frame(17);
    EXPECT_EQ(seen, 1);
}

TEST_F(PlayFrame, PauseComesBeforeTheChartEditorAndCanBeVetoed) {
    rt::Ref<PlayState> s = playChart(chartAt({}));
    PlayerSettings::init();
    ClientPrefs::reloadControls();
    rt::Ref<ScriptTestHost> host = ScriptTestHost::attach(*s);
    // The chart editor's jump marks the chart as being edited.
    bool editorAtPause = true;
    host->reply["onPause"] = [&](const rt::Ref<rt::Array>&) {
        editorAtPause = PlayState::chartingMode;
        return rt::Dynamic(TambloLua::Function_Stop);
    };
    s->startedCountdown = true;
    auto press = [&](int key) {
        platform::KeyboardEvent down(platform::KeyboardEvent::KEY_DOWN, key, 0);
        world.stage->dispatchEvent(down);
    };
    press(PxKey::ENTER);
    press(PxKey::SEVEN);
    world.frame(17);
    EXPECT_EQ(host->count("onPause"), 1);
    EXPECT_FALSE(editorAtPause);
    EXPECT_TRUE(PlayState::chartingMode);
    // Vetoed: the pause menu did not open; the editor is on its way (the
    // screen came in skipping the fades, so at once).
    EXPECT_FALSE(s->subState);
    EXPECT_TRUE(dynamic_cast<ChartingState*>(world.game->_requestedState.get()));
    // Call the editor off, to try the pause alone.
    PlayState::chartingMode = false;
    world.game->_requestedState = world.game->_state;
    s->paused = false;
    s->persistentUpdate = true;

    host->reply.clear();
    platform::KeyboardEvent up(platform::KeyboardEvent::KEY_UP, PxKey::ENTER, 0);
    world.stage->dispatchEvent(up);
    world.frame(17);
    press(PxKey::ENTER);
    world.frame(17);
    EXPECT_TRUE(s->paused);
    EXPECT_FALSE(s->persistentUpdate);
    world.frame(17);
    EXPECT_TRUE(dynamic_cast<PauseSubState*>(s->subState.get()));
    PlayerSettings::reset();
}

TEST_F(PlayFrame, TheModSongsTimelineActsOnEveryFrameOfItsStep) {
    rt::Ref<PlayState> s = playChart(chartAt({}, 120));
    s->curSong = "Zenlofty";
    s->startingSong = false;
    s->camZooming = false;
    // Step 784 at 125 ms a step.
    Conductor::songPosition = 784 * 125 + 10;
    world.frame(17);
    EXPECT_EQ(s->curStep, 784);
    EXPECT_EQ(s->defaultCamZoom, 0.55);
    s->defaultCamZoom = 1;
    world.frame(17);
    EXPECT_EQ(s->defaultCamZoom, 0.55);
    // The dark characters are made ready ahead of their swap.
    EXPECT_TRUE(s->boyfriendMap->exists(rt::Dynamic("vuvidid-dark")));
    EXPECT_TRUE(s->dadMap->exists(rt::Dynamic("2011-dark")));

    Conductor::songPosition = 1184 * 125 + 10;
    world.frame(17);
    world.frame(17);
    EXPECT_EQ(s->boyfriend->curCharacter, "vuvidid-dark");
    EXPECT_EQ(s->dad->curCharacter, "2011-dark");
    EXPECT_EQ(s->defaultCamZoom, 0.4);

    const int32_t before = s->members->length();
    Conductor::songPosition = 2100 * 125 + 10;
    world.frame(17);
    world.frame(17);
    EXPECT_EQ(s->members->length(), before + 2);
}

} // namespace

} // namespace playframetest
