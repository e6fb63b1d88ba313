// The chart editor's test play in a running game over the generated content,
// on a clock moved by hand with the instrumental (and vocals) playing on the
// silent output: where the notes start and how they come in during the
// lead-in, sustain pieces, middle scroll and the spawn window, the
// opponent's confirms and missed notes, the ratings and the combo digits,
// presses on empty lanes, stacked notes, repeats, hurt notes and holds, a
// recording judged alike at 30 and 240 frames a second, the way back to the
// chart editor, and a note type's script.
//
// Key events are stamped when the music reaches the time a test wants, so
// every press is judged exactly there.
#include "../PlayFixture.h"
#include "../PlayPicture.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/util/PxTimer.h"
#include "platform/app/Clock.h"
#include "platform/audio/Audio.h"
#include "platform/audio/LoopbackAudio.h"
#include "platform/audio/Sound.h"
#include "platform/display/Event.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/Note.h"
#include "source/NoteSplash.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/PlayerSettings.h"
#include "source/Song.h"
#include "source/StrumNote.h"
#include "source/editors/ChartingState.h"
#include "source/editors/EditorPlayState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace editor_play_state_test {

// [time, chart lane, hold length, type]; lanes 0-3 are the player's in a
// section the player must hit, 4-7 the opponent's.
struct Row {
    // In milliseconds from the start of the song, not from the start of the section.
    double time;
    int lane;
    // Zero means a plain note. A hold shorter than one step gives no pieces either.
    double hold = 0;
    std::string type;
};

// Each inner list is one section of sixteen steps. At another bpm the rows have to be moved along,
// since their times are absolute.
struct Chart {
    std::vector<std::vector<Row>> sections;
    double bpm = 120; // a beat is 500 ms, a step 125, a section 2000
    double speed = 1;
    bool voices = false;
    std::string song = "Test Play"; // its tracks are in mods/songs/<key>/
};

// Seventeen significant digits bring a double back unchanged from text. Tests look notes up by
// exact time, so 1000.5 must survive the trip through JSON.
std::string number(double v) {
    std::ostringstream out;
    out.precision(17);
    out << v;
    return out.str();
}

// Builds the JSON by joining strings without escaping, so a song name or note type must not hold
// quotes or backslashes. A row such as {1000, 4, 312.5} becomes [1000,4,312.5]; the type is added
// as a fourth entry only when there is one.
std::string chartText(const Chart& c) {
    std::string sections;
    for (const auto& rows : c.sections) {
        std::string list;
        for (const Row& r : rows) {
            list += (list.empty() ? "" : ",") + std::string("[") + number(r.time) + "," + std::to_string(r.lane) + "," +
                    number(r.hold) + (r.type.empty() ? "" : ",\"" + r.type + "\"") + "]";
        }
        // Every section is one the player must hit, which is what fixes lanes 0 to 3 as the
        // player's throughout these charts.
        sections += (sections.empty() ? "" : ",") + std::string(R"({"lengthInSteps": 16, "mustHitSection": true, "sectionNotes": [)") +
                    list + "]}";
    }
    return R"({"song": {"song": ")" + c.song + R"(", "bpm": )" + number(c.bpm) + R"(, "speed": )" + number(c.speed) +
           R"(, "needsVoices": )" + (c.voices ? "true" : "false") +
           R"(, "player1": "bf", "player2": "dad", "events": [], "notes": [)" + sections + "]}}";
}

template <class T>
int living(PxTypedGroup<T>& group) {
    int count = 0;
    group.forEachAlive([&](T*) { ++count; });
    return count;
}

// Gives an empty string for a null sprite, one without animations and one with none current, so a
// comparison with a name fails instead of crashing.
std::string currentAnim(const PxSprite* sprite) {
    PxAnimation* anim = sprite && sprite->animation ? sprite->animation->get_curAnim() : nullptr;
    return anim ? anim->name : std::string();
}

// Longer than the furthest point a test waits for, 8500 ms in the replay, so the song does not end
// in the middle of it.
constexpr double kSongMs = 10000;

class EditorPlayTest : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        clock = std::make_shared<platform::ManualClock>();
        platform::setClock(clock);
        ASSERT_TRUE(platform::audio::openSilent());
        // Decoded whole, so the mixer never waits for a decoder thread.
        savedStream = platform::Sound::streamAboveMs;
        // The limit is in milliseconds and far above the ten seconds of the tracks written below.
        platform::Sound::streamAboveMs = 1e9;
        // The folder is the key of the chart's default song name: "Test Play" in lower case with a
        // hyphen for the space.
        writeTrack("test-play", "Inst.ogg", kSongMs);
        writeTrack("test-play", "Voices.ogg", kSongMs);
        settle();
    }
    // These options and the editor's section are statics that outlive a test. With ghost tapping
    // off, a stray press shows up as a miss, so the zero-miss checks also prove that no press went
    // astray.
    static void settle() {
        ClientPrefs::ghostTapping = false;
        ClientPrefs::hitsoundVolume = 0;
        PlayerSettings::reset();
        PlayerSettings::init();
        ClientPrefs::reloadControls();
        ChartingState::curSection = 0;
        ChartingState::lastSong.clear();
    }
    // The test's own reference goes first. The sounds are destroyed while the output is still
    // open, and the output is closed before the manual clock is taken away.
    void TearDown() override {
        state = nullptr;
        if (PxG::sound) PxG::sound->destroy(true);
        PlayTest::TearDown();
        platform::audio::close();
        platform::setClock(nullptr);
        platform::Sound::streamAboveMs = savedStream;
        PlayerSettings::reset();
        EditorPlayState::instance = nullptr;
        std::filesystem::remove_all("mods/songs");
        std::filesystem::remove_all("mods/custom_notetypes");
    }

    static void writeTrack(const std::string& song, const std::string& name, double ms) {
        std::filesystem::create_directories("mods/songs/" + song);
        const std::vector<uint8_t> ogg = audiotest::toneOgg(ms);
        std::ofstream("mods/songs/" + song + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(ogg.data()), std::streamsize(ogg.size()));
    }

    // The test play of `chart` from `startPos`, made current and one frame run.
    // The chart editor leaves the song clock at the chart's tempo.
    rt::Ref<EditorPlayState> open(const Chart& chart, double startPos = 0) {
        // The chart and the tempo have to be in place before the state is built, because its
        // constructor already makes the notes and sets the song clock.
        PlayState::SONG = Song::parseJSONshit(chartText(chart));
        Conductor::changeBPM(chart.bpm);
        state = rt::make<EditorPlayState>(startPos);
        showState(state);
        return state;
    }
    void showState(const rt::Ref<PxState>& screen) {
        // Without these flags the fade between screens would use up frames, and the new state
        // would not be running after the single frame below.
        PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
        PxG::switchState(screen);
        frame();
    }

    // Frames fall at whole milliseconds of `fps`, the audio clock with them;
    // `before` runs at the frame's time, ahead of it, as the platform hands
    // over the input that came in since the last one.
    void frame(const std::function<void()>& before = nullptr) {
        ++frames_;
        // The time comes from the frame count and not from adding steps, so rounding does not pile
        // up: at 60 a second the frames fall at 17, 33 and 50 ms, which makes steps of 17, 16 and
        // 17.
        const int target = int(std::lround(frames_ * 1000.0 / fps));
        clock->waitUntil(start_ + target);
        platform::audio::pump();
        // Runs after clock and audio have moved but before the game sees the frame, so events
        // handed over here are older than the frame that handles them.
        if (before) before();
        // The game gets the time since the last frame shown. A stop by runTo in between does not
        // count, since it moves the clock but not shown_.
        world.frame(target - shown_);
        shown_ = target;
    }
    double nextFrameAt() const { return start_ + std::lround((frames_ + 1) * 1000.0 / fps); }

    static PxSound* music() { return PxG::sound ? PxG::sound->music.get() : nullptr; }
    // The music object exists during the lead-in as well, so its presence alone is not enough to
    // trust its position.
    bool musicRuns() const { return state && !state->startingSong && music() && music()->get_playing(); }

    // Runs frames until the music is at `at` ms, stopping the clock there
    // between two frames.
    void runTo(double at) {
        for (int guard = 0; guard < 100000; ++guard) {
            if (musicRuns()) {
                // The clock time at which the music will be at `at`: with the clock at 2000 and
                // the music at 900, position 1000 is due at 2100. If that lies beyond the next
                // frame, the frame runs first and the sum is done again. A position already passed
                // returns without running a frame.
                const double due = clock->now() + (at - music()->positionNow());
                if (due <= nextFrameAt()) {
                    clock->waitUntil(due);
                    platform::audio::pump();
                    return;
                }
            }
            frame();
        }
        // FAIL leaves only this helper. The calling test goes on, so its later checks may fail as
        // well.
        FAIL() << "the music never reached " << at;
    }
    // Runs whole frames only, so the clock ends at the last frame that fits. At 60 a second 200 ms
    // are twelve frames.
    void runFor(double ms) {
        const double until = clock->now() + ms;
        while (nextFrameAt() <= until) frame();
    }

    // A lane may have several keys bound; the first one is used.
    int keyOf(int lane) const {
        auto* keys = dynamic_cast<rt::Array*>(state->keysArray->items[size_t(lane)].asObject());
        return keys->items[0].asInt();
    }
    // A key event stamped now, or at `stamp` when it happened earlier.
    void key(int code, bool down, std::optional<double> stamp = std::nullopt) {
        // Key codes 65 to 90 are the letters, and their character is the lower-case one: 65 gives
        // 97. Other keys carry 0.
        platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP, code,
                                  code >= 65 && code <= 90 ? code + 32 : 0);
        if (stamp) e.timeStamp = *stamp;
        // The event is handled during this call, so a test can check the judgement straight after
        // a press, except in controller mode.
        world.stage->dispatchEvent(e);
    }
    void press(int lane) { key(keyOf(lane), true); }
    void release(int lane) { key(keyOf(lane), false); }
    void tap(int lane) {
        press(lane);
        release(lane);
    }

    // Every note of the test play, queued or on screen.
    std::vector<rt::Ref<Note>> allNotes() const {
        // The references keep each note readable after the game has dropped it, so tests collect
        // the list early and look at the flags later. A note moves from the queue to the group
        // when it spawns, which is why both are searched.
        std::vector<rt::Ref<Note>> out;
        for (const rt::Dynamic& v : state->unspawnNotes->items) out.emplace_back(dynamic_cast<Note*>(v.asObject()));
        for (int32_t i = 0; i < state->notes->length; ++i)
            if (Note* n = state->notes->member(i)) out.emplace_back(n);
        return out;
    }
    // Times are compared exactly, and the first match wins. The result is null when there is none,
    // so callers check it or rely on a time the chart contains.
    static rt::Ref<Note> find(const std::vector<rt::Ref<Note>>& notes, double time, int lane, bool piece = false) {
        for (const rt::Ref<Note>& n : notes)
            if (n->strumTime == time && n->noteData == lane && n->isSustainNote == piece) return n;
        return nullptr;
    }
    bool onScreen(const Note* note) const {
        return state->notes->members && state->notes->members->indexOf(const_cast<Note*>(note)) >= 0 && note->alive;
    }

    // The combo digits on screen: the screen's members between the rating
    // group and the receptors.
    std::vector<PxSprite*> digits() const {
        std::vector<PxSprite*> out;
        // The digits have no group of their own, so their place in the draw order is what
        // identifies them. A change in the order of the screen's layers would make this range miss
        // them.
        const int32_t from = state->members->indexOf(state->comboGroup.get());
        const int32_t to = state->members->indexOf(state->strumLineNotes.get());
        for (int32_t i = from + 1; i < to; ++i)
            if (auto* s = dynamic_cast<PxSprite*>(state->members->at(i)); s && s->exists) out.push_back(s);
        return out;
    }
    static int missSoundsPlaying() {
        int count = 0;
        for (int k = 1; k <= 3; ++k) {
            // Any of the three sounds counts as a miss sound. They are told apart from others by
            // the loaded sound object, so this relies on Paths::sound giving the same object
            // again.
            rt::Ref<platform::Sound> wanted = Paths::sound("missnote" + std::to_string(k));
            for (int i = 0; PxG::sound && wanted && i < PxG::sound->list->length; ++i) {
                PxSound* s = PxG::sound->list->member(i);
                count += s && s->get_playing() && s->_sound == wanted;
            }
        }
        return count;
    }

    std::shared_ptr<platform::ManualClock> clock;
    double savedStream = 0;
    rt::Ref<EditorPlayState> state;
    // Taken into account from the next frame on. A test that changes it also has to restart the
    // frame count, as the replay does.
    int fps = 60;
    // The clock time at which frame 0 lies; frames_ and shown_ count from there.
    double start_ = 0;
    int frames_ = 0;
    int shown_ = 0;
};

// --- state, notes and song ------------------------------------------------------

TEST_F(EditorPlayTest, FromASectionEarlierNotesAreGoneAndTheLeadInScrollsTheFirstOnesIn) {
    const Chart chart{{{{500, 0}, {1500, 1, 250}},
                       {{2500, 2}},
                       {{4000, 3}, {5500, 0, 1000}}, // its pieces run on into the next section
                       {{6000, 1}, {6500, 5}}}};
    // Done by hand instead of through open(), because open() runs a frame and the values set by
    // the constructor would already have moved.
    PlayState::SONG = Song::parseJSONshit(chartText(chart));
    Conductor::changeBPM(120);
    state = rt::make<EditorPlayState>(6000);
    EXPECT_EQ(Conductor::songPosition, 6000);
    EXPECT_EQ(state->timerToStart, 500) << "one beat";
    EXPECT_EQ(state->startOffset, 500);
    showState(state);

    std::vector<rt::Ref<Note>> notes = allNotes();
    // Notes before the start are left out, and the pieces of the 5500 hold go with their head
    // although they reach past 6000.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_TRUE(find(notes, 6000, 1));
    EXPECT_TRUE(find(notes, 6500, 1)) << "the opponent's lane 5";
    EXPECT_EQ(state->scoreTxt->text, "Hits: 0 | Misses: 0");
    EXPECT_EQ(state->beatTxt->text, "Beat: 0");
    EXPECT_EQ(state->stepTxt->text, "Step: 0");

    // The lead-in: silent music, the clock a beat before the start and the
    // first notes coming up from below the receptors.
    runFor(200);
    EXPECT_TRUE(state->startingSong);
    EXPECT_GT(Conductor::songPosition, 5500);
    EXPECT_LT(Conductor::songPosition, 6000);
    ASSERT_TRUE(music());
    EXPECT_FALSE(music()->get_playing());
    const rt::Ref<Note> first = find(notes, 6000, 1);
    ASSERT_TRUE(onScreen(first.get()));
    const StrumNote* receptor = state->playerStrums->member(1);
    EXPECT_GT(first->y, receptor->y);
    EXPECT_LT(first->y, PxG::height);
    // At speed 1 a note moves 0.45 pixels per millisecond: 200 ms before its time it is 90 pixels
    // below the receptor.
    EXPECT_NEAR(first->y, receptor->y + 0.45 * (6000 - Conductor::songPosition), 1e-6);
    EXPECT_EQ(first->x, receptor->x);

    runFor(400);
    EXPECT_FALSE(state->startingSong);
    ASSERT_TRUE(music()->get_playing());
    EXPECT_EQ(music()->get_volume(), 1);
    // The two waits make 600 ms, of which the lead-in takes 500, so the music is about 100 ms in.
    // The margin allows for the frame on which it was started.
    EXPECT_NEAR(music()->positionNow(), 6000 + 100, 20) << "started at the section, 600 ms after the lead-in began";
    // At about 6100 ms with 500 ms to a beat, twelve whole beats have passed.
    EXPECT_EQ(state->curBeat, 12);

    // From 0 the clock starts below zero.
    state = open(chart, 0);
    EXPECT_LT(Conductor::songPosition, 0);
    EXPECT_GT(Conductor::songPosition, -500);
    // Seven heads, three pieces for the 250 ms hold and nine for the 1000 ms one make 19: a hold
    // gives one piece more than its whole steps.
    EXPECT_EQ(allNotes().size(), 10u + 9) << "ten heads and the pieces of two holds (3 and 9)";
}

TEST_F(EditorPlayTest, SustainPiecesMiddleScrollAndHowFarAheadNotesSpawn) {
    {
        SCOPED_TRACE("pieces");
        // The holds are 2.5 steps and 0.8 of a step long. Whole steps count, plus one if there are
        // any: two and one make three pieces, while zero steps give none.
        state = open(Chart{{{{1000, 0, 312.5}, {1000, 1, 100}}}});
        std::vector<double> pieceTimes;
        int shortPieces = 0;
        for (const rt::Ref<Note>& n : allNotes()) {
            if (!n->isSustainNote) continue;
            if (n->noteData == 0) pieceTimes.push_back(n->strumTime);
            else ++shortPieces;
        }
        std::sort(pieceTimes.begin(), pieceTimes.end());
        EXPECT_EQ(pieceTimes, (std::vector<double>{1125, 1250, 1375})) << "two and a half steps: three pieces";
        EXPECT_EQ(shortPieces, 0) << "less than a step: none";
    }
    {
        SCOPED_TRACE("middle scroll");
        ClientPrefs::middleScroll = true;
        state = open(Chart{{{{1000, 4}, {1000, 6}}}});
        for (int lane = 0; lane < 4; ++lane) {
            const StrumNote* opponent = state->opponentStrums->member(lane);
            const StrumNote* player = state->playerStrums->member(lane);
            EXPECT_EQ(opponent->alpha, 0.35);
            EXPECT_EQ(player->alpha, 1);
            const double plain = PlayState::STRUM_X_MIDDLESCROLL + Note::swagWidth * lane + 50;
            // The opponent's receptors are split around the player's: lanes 0 and 1 stay left,
            // lanes 2 and 3 move another 665 pixels to the right.
            EXPECT_EQ(opponent->x, plain + 310 + (lane > 1 ? 665 : 0)) << lane;
            EXPECT_EQ(player->x, plain + 640) << lane;
        }
        // Chart lane 6 is the opponent's lane 2, so its note must follow the receptor that was
        // moved to the right half.
        const rt::Ref<Note> right = find(allNotes(), 1000, 2);
        ASSERT_TRUE(right && onScreen(right.get()));
        EXPECT_EQ(right->x, state->opponentStrums->member(2)->x);
        ClientPrefs::middleScroll = false;
    }
    struct Case {
        // The window is 1500 ms and grows for slow charts only: at speed 0.5 it is 1500 / 0.5 =
        // 3000, while at speed 2 it stays 1500.
        double speed, ahead;
    } cases[] = {{0.5, 3000}, {1, 1500}, {2, 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Chart chart{{{{4000, 0}}}};
        chart.speed = c.speed;
        state = open(chart);
        const rt::Ref<Note> note = allNotes().front();
        double before = Conductor::songPosition;
        // `before` ends as the song time one frame earlier than the spawn, so the two checks below
        // enclose the moment the window was reached. The bound at 4000 ends the loop if the note
        // never appears.
        while (!onScreen(note.get()) && Conductor::songPosition < 4000) {
            before = Conductor::songPosition;
            frame();
        }
        EXPECT_LT(4000 - Conductor::songPosition, c.ahead);
        EXPECT_GE(4000 - before, c.ahead);
    }
}

TEST_F(EditorPlayTest, TheOpponentConfirmsItsPiecesAndPlayerNotesLeavingCountOneMissEach) {
    Chart chart{{{{1000, 4, 312.5}, {2000, 2}, {2005, 2}, {2000, 3}}}};
    chart.voices = true;
    state = open(chart);
    const std::vector<rt::Ref<Note>> notes = allNotes();
    const StrumNote* receptor = state->opponentStrums->member(0);
    std::map<double, double> confirmFor; // note time → confirm time left after its frame
    while (Conductor::songPosition < 1600) {
        // Notes still open are listed before the frame, so one whose flag is set afterwards was
        // hit in this very frame and the receptor's timer belongs to it.
        std::vector<rt::Ref<Note>> waiting;
        for (const rt::Ref<Note>& n : notes)
            if (!n->mustPress && !n->hitByOpponent) waiting.push_back(n);
        frame();
        // The timer has already run down by one frame when it is read, so the elapsed time is
        // added back to get the value that was set.
        for (const rt::Ref<Note>& n : waiting)
            if (n->hitByOpponent) confirmFor[n->strumTime] = receptor->resetAnim + PxG::elapsed;
    }
    ASSERT_EQ(confirmFor.size(), 4u);
    // Within a step: a frame may run two of the engine's fixed steps.
    const double step = 1.0 / 60 + 1e-9;
    // The head and the end piece hold the confirm for 0.15 s, the pieces between them for 0.3 s,
    // so that it does not drop out before the next piece arrives.
    EXPECT_NEAR(confirmFor[1000], 0.15, step) << "the head";
    EXPECT_NEAR(confirmFor[1125], 0.3, step);
    EXPECT_NEAR(confirmFor[1250], 0.3, step);
    EXPECT_NEAR(confirmFor[1375], 0.15, step) << "the end piece";
    EXPECT_EQ(state->songMisses, 0);
    EXPECT_EQ(state->vocals->get_volume(), 1);

    runTo(3000);
    // Three player notes pass but only two count: those at 2000 and 2005 in lane 2 are taken as
    // one, and lane 3 adds its own.
    EXPECT_EQ(state->songMisses, 2) << "the note 5 ms behind the other leaves with it";
    EXPECT_EQ(state->scoreTxt->text, "Hits: 0 | Misses: 2");
    EXPECT_EQ(state->vocals->get_volume(), 0);
    for (double t : {2000.0, 2005.0}) EXPECT_FALSE(onScreen(find(notes, t, 2).get()));
}

TEST_F(EditorPlayTest, HeldPiecesAreCutAtTheReceptorsCentreInBothScrollDirections) {
    for (bool down : {false, true}) {
        SCOPED_TRACE(down ? "down" : "up");
        ClientPrefs::downScroll = down;
        // The 500 ms hold has five pieces, from 1125 to 1625. Lane 1's note is there to be missed.
        state = open(Chart{{{{1000, 0, 500}, {1200, 1}}}});
        const StrumNote* receptor = state->playerStrums->member(0);
        EXPECT_EQ(state->strumLine->y, down ? 570 : 50);
        EXPECT_EQ(receptor->y, state->strumLine->y);
        const std::vector<rt::Ref<Note>> notes = allNotes();

        // Before its time a note is on the side of the receptor it comes from.
        runTo(900);
        const rt::Ref<Note> head = find(notes, 1000, 0);
        // The sign is all that differs between the directions: scrolling up, the note waits below
        // the receptor, and scrolling down, above it.
        EXPECT_NEAR(head->y, receptor->y + (down ? -1 : 1) * 0.45 * (1000 - Conductor::songPosition), 1e-6);

        runTo(1000);
        press(0);
        runTo(1380);
        const double centre = receptor->y + Note::swagWidth / 2;
        int cut = 0;
        for (const rt::Ref<Note>& n : notes) {
            // Only a piece that is held, still on screen and already clipped has a cut edge to
            // measure.
            if (!n->isSustainNote || !onScreen(n.get()) || !n->wasGoodHit || !n->clipRect) continue;
            ++cut;
            // What is left shows up to the centre line, to the picture's
            // pixel (the sprite keeps its clip in whole pixels).
            const double sy = n->scale.y();
            // With down scroll the clip's lower edge lies on the centre line, with up scroll its
            // upper edge. The margin is one picture pixel at the piece's vertical scale.
            if (down) EXPECT_NEAR(n->y + n->clipRect->height * sy, centre, sy) << n->strumTime;
            else EXPECT_NEAR(n->y + n->clipRect->y * sy, centre, sy) << n->strumTime;
        }
        // Without this the loop could skip every piece and the test would pass without measuring
        // anything.
        EXPECT_GT(cut, 0);
        release(0);
        runTo(2200);
        // The release at 1380 leaves the pieces at 1500 and 1625 untaken; with lane 1's note that
        // makes three.
        EXPECT_EQ(state->songMisses, 3) << "lane 1's note and the two pieces after the release, once off screen";
        ClientPrefs::downScroll = false;
    }
}

// --- input, judging and hit feedback -----------------------------------------------

TEST_F(EditorPlayTest, HitsAreRatedByTheirShareOfTheSafeZone) {
    ClientPrefs::safeFrames = 10; // 166.67 ms
    // The offset is taken off the delay before rating: 50 - 10 is 40, "sick", and 30 + 15 is 45,
    // "good". As shares of the 166.67 ms zone, 40 is 0.24, 50 is 0.30, 100 is 0.60 and 130 is
    // 0.78.
    struct Case {
        double late;
        int32_t offset;
        const char* rating;
    } cases[] = {{40, 0, "sick"}, {50, 0, "good"}, {100, 0, "bad"}, {130, 0, "shit"},
                 {-60, 0, "good"}, {50, 10, "sick"}, {30, -15, "good"}, {100, 45, "good"}};
    std::vector<Row> rows;
    // A second between notes keeps their zones of 167 ms to either side well apart, so a tap can
    // reach only its own note.
    for (size_t i = 0; i < std::size(cases); ++i) rows.push_back({1000.0 + 1000 * double(i), 0});
    state = open(Chart{{rows}});
    EXPECT_NEAR(Conductor::safeZoneOffset, 166.6667, 1e-3);
    const std::vector<rt::Ref<Note>> notes = allNotes();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(c.late) + " " + std::to_string(c.offset));
        ClientPrefs::ratingOffset = c.offset;
        runTo(rows[i].time + c.late);
        tap(0);
        const rt::Ref<Note> note = find(notes, rows[i].time, 0);
        EXPECT_TRUE(note->wasGoodHit);
        EXPECT_EQ(note->hitValues().rating, c.rating);
        // A splash over the receptor for a "sick" hit only (the last one
        // has played out by now).
        int splashes = 0;
        state->grpNoteSplashes->forEachAlive([&](NoteSplash* splash) {
            // A splash counts if it is visible and less than one lane's width away from the
            // pressed receptor.
            splashes += splash->alpha > 0 && std::abs(splash->x - state->playerStrums->member(0)->x) < Note::swagWidth;
        });
        EXPECT_EQ(splashes, std::string(c.rating) == "sick" ? 1 : 0);
    }
    EXPECT_EQ(state->songHits, int32_t(std::size(cases)));
    EXPECT_EQ(state->songMisses, 0);
}

TEST_F(EditorPlayTest, TheComboDigitsShowFromTenAndForTheFirstHit) {
    struct Case {
        // The combo as it stands before the hit decides: 9 shows nothing although the hit makes it
        // 10, while 10 shows digits. Zero is the first hit and shows them too. There are at least
        // three digits, 43 pixels apart, and a fourth from 1000 on.
        int32_t before;
        std::vector<double> shown; // the digits' x, left to right
    } cases[] = {{0, {310, 353, 396}}, {5, {}}, {9, {}}, {10, {310, 353, 396}}, {1000, {310, 353, 396, 439}}};
    std::vector<Row> rows;
    // Far enough apart for the digits of one hit to fade out before the next, which the check for
    // an empty list relies on.
    for (size_t i = 0; i < std::size(cases); ++i) rows.push_back({1000.0 + 1500 * double(i), 0});
    state = open(Chart{{rows}});
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].before);
        runTo(rows[i].time);
        EXPECT_TRUE(digits().empty()) << "the last hit's digits faded out and went";
        state->combo = cases[i].before;
        tap(0);
        std::vector<double> xs;
        for (const PxSprite* d : digits()) xs.push_back(d->x);
        EXPECT_EQ(xs, cases[i].shown);
        EXPECT_EQ(state->combo, cases[i].before + 1);
    }
    EXPECT_EQ(living(*state->comboGroup), 1) << "the ratings before faded out";
    runFor(1300);
    EXPECT_TRUE(digits().empty());
    EXPECT_EQ(living(*state->comboGroup), 0);
}

TEST_F(EditorPlayTest, APressOnAnEmptyLaneMissesOnlyWithoutGhostTapping) {
    for (bool ghost : {false, true}) {
        SCOPED_TRACE(ghost);
        ClientPrefs::ghostTapping = ghost;
        // The only note is two seconds away from the press and in another lane, so nothing can be
        // in reach.
        state = open(Chart{{{{3000, 0}}}});
        runTo(1000);
        press(1);
        EXPECT_EQ(state->songMisses, ghost ? 0 : 1);
        EXPECT_EQ(missSoundsPlaying(), ghost ? 0 : 1);
        // The receptor reacts to the key in both modes; ghost tapping decides only about the miss.
        EXPECT_EQ(currentAnim(state->playerStrums->member(1)), "pressed");
        release(1);
        EXPECT_EQ(currentAnim(state->playerStrums->member(1)), "static");
    }
}

// Before the music starts its position says nothing of the song: a press at
// the end of the lead-in is judged by the song clock.
TEST_F(EditorPlayTest, APressInTheLeadInIsJudgedByTheSongClock) {
    state = open(Chart{{{{2000, 0}}}}, 2000);
    while (Conductor::songPosition < 1940) frame();
    ASSERT_TRUE(state->startingSong);
    // The frame on which the loop stops fixes this time, so the expected rating is worked out from
    // it instead of being written down. 41.67 ms is a quarter of the 166.67 ms zone.
    const double at = Conductor::songPosition;
    const rt::Ref<Note> note = find(allNotes(), 2000, 0);
    ASSERT_TRUE(note);
    tap(0);
    EXPECT_EQ(state->songHits, 1);
    EXPECT_EQ(state->songMisses, 0);
    EXPECT_EQ(note->hitValues().rating, 2000 - at > 41.67 ? "good" : "sick");
}

TEST_F(EditorPlayTest, StackedNotesFallToOnePressAndRepeatsJudgeNothing) {
    state = open(Chart{{{{1000, 0}, {1000.5, 0}, {2000, 1}, {2050, 1}, {3000, 2}, {3040, 2}}}});
    runTo(1000);
    tap(0);
    EXPECT_EQ(state->songHits, 2) << "half a millisecond apart: one press";
    // At 2020 both notes are in reach, one 20 ms late and the other 30 ms early, so the single hit
    // shows that the press stopped after one.
    runTo(2020);
    tap(1);
    EXPECT_EQ(state->songHits, 3) << "50 ms apart: one note a press";
    tap(1);
    EXPECT_EQ(state->songHits, 4);
    runTo(3000);
    press(2);
    EXPECT_EQ(state->songHits, 5);
    // The note at 3040 is in reach and the key has not been let go. A second down event taken as a
    // new press would hit it.
    press(2); // the key's auto-repeat
    EXPECT_EQ(state->songHits, 5);
    EXPECT_EQ(state->songMisses, 0);
    release(2);
}

TEST_F(EditorPlayTest, AHurtNoteResetsTheComboAndHeldLanesTakeTheirPieces) {
    // The first note gives the combo something to lose, and the voices are needed to see them
    // muted.
    Chart chart{{{{800, 1}, {1000, 0, 0, "Hurt Note"}, {1500, 3, 500}}}};
    chart.voices = true;
    state = open(chart);
    const std::vector<rt::Ref<Note>> notes = allNotes();
    runTo(800);
    tap(1);
    ASSERT_EQ(state->combo, 1);
    runTo(1000);
    tap(0);
    // A hurt note acts like a miss on the combo, the voices and the sound, yet neither counter
    // moves: the one hit is the note at 800.
    EXPECT_EQ(state->combo, 0);
    EXPECT_EQ(state->songMisses, 0);
    EXPECT_EQ(state->songHits, 1);
    EXPECT_EQ(state->vocals->get_volume(), 0);
    EXPECT_EQ(missSoundsPlaying(), 1);

    runTo(1500);
    press(3);
    runTo(1900);
    EXPECT_EQ(living(*state->comboGroup), 1) << "one pop-up, the head's";
    // Past the last piece, which lies at 1500 + 5 * 125 = 2125, so the release cannot cost any of
    // them.
    runTo(2300);
    release(3);
    int held = 0, pieces = 0;
    for (const rt::Ref<Note>& n : notes) {
        if (!n->isSustainNote) continue;
        ++pieces;
        held += n->wasGoodHit;
    }
    EXPECT_EQ(pieces, 5);
    EXPECT_EQ(held, 5);
    EXPECT_EQ(state->songHits, 2) << "the head only";
    // The hurt note left the combo at 0 and the head raised it to 1; the five held pieces add
    // nothing.
    EXPECT_EQ(state->combo, 1);
    runTo(3000);
    EXPECT_EQ(state->songMisses, 0);
}

TEST_F(EditorPlayTest, WithControllerModeTheLanesFollowTheControlsAtTheFrame) {
    ClientPrefs::controllerMode = true;
    state = open(Chart{{{{1000, 2}}}});
    EXPECT_FALSE(state->listensToKeys());
    runTo(1000);
    press(2);
    // The screen has no key listener in this mode, so the press only changes the controls, which
    // are read when the next frame runs.
    EXPECT_EQ(state->songHits, 0) << "nothing judged until the frame";
    frame();
    EXPECT_EQ(state->songHits, 1);
    EXPECT_EQ(currentAnim(state->playerStrums->member(2)), "confirm");
    release(2);
    frame();
    EXPECT_EQ(currentAnim(state->playerStrums->member(2)), "static");
    ClientPrefs::controllerMode = false;
}

// A recording played at 30 and 240 frames a second: every note gets the
// same judgement. Each key event reaches the screen at the first frame
// after it happened, stamped with its own time, as the platform delivers
// them: judged where the music was at the stamp, the delay (up to 33 ms at
// 30 a second) changes nothing. Holds are let go well away from where a
// piece comes in reach, since held pieces are taken once a frame.
TEST_F(EditorPlayTest, ARecordingIsJudgedAlikeAt30And240FramesASecond) {
    struct Act {
        double at;
        int lane;
        bool down;
    };
    const Chart chart{{{{1000, 0}, {1500, 1}, {2000, 2}, {2500, 3}, {3000, 0}, {3000, 1}, {3500, 2, 500}},
                       {{4500, 3}, {5000, 0}, {5000.5, 0}, {5500, 1}, {6000, 2, 375}, {7000, 3}}}};
    std::vector<Act> acts;
    // Each tap is let go 40 ms later, as separate events, so at 240 frames a second several frames
    // lie between press and release.
    auto tapAt = [&](double at, int lane) {
        acts.push_back({at, lane, true});
        acts.push_back({at + 40, lane, false});
    };
    tapAt(1010, 0);  // sick
    tapAt(1560, 1);  // good
    tapAt(2090, 2);  // bad
    tapAt(2630, 3);  // shit
    tapAt(3005, 0);  // a chord
    tapAt(3005, 1);
    acts.push_back({3500, 2, true}); // held through
    acts.push_back({4200, 2, false});
    // 4500: let pass
    tapAt(4800, 1);  // nothing there: a miss
    tapAt(5001, 0);  // a stack of two
    tapAt(5470, 1);  // early: sick
    // 6000: a hold let pass, pieces and all
    tapAt(7070, 3);  // good
    // deliver() stops at the first act that is still ahead, so the list must be in time order. The
    // stable sort keeps the two presses at 3005 in the order they were added.
    std::stable_sort(acts.begin(), acts.end(), [](const Act& a, const Act& b) { return a.at < b.at; });

    using Outcome = std::map<std::tuple<double, int, bool>, std::string>;
    auto replay = [&](int rate) {
        fps = rate;
        // Restarts the frame count at the current clock, so the new rate's frame times begin from
        // here. This has to happen before open(), which already runs a frame.
        frames_ = shown_ = 0;
        start_ = clock->now();
        state = open(chart);
        const std::vector<rt::Ref<Note>> notes = allNotes();
        size_t next = 0;
        auto deliver = [&] {
            // Nothing is sent before the music runs, since its position is what turns an act's
            // time into clock time. With the clock at 5000 and the music at 1020, an act at 1010
            // happened at 4990.
            while (next < acts.size() && musicRuns()) {
                // When the music was at the act's time.
                const double happened = clock->now() - (music()->positionNow() - acts[next].at);
                // The act is still to come, so it and those after it wait for a later frame.
                if (happened > clock->now()) break;
                key(keyOf(acts[next].lane), acts[next].down, happened);
                ++next;
            }
        };
        for (int guard = 0; guard < 100000 && (next < acts.size() || !musicRuns() || music()->positionNow() < 8500);
             ++guard)
            frame(deliver);
        // Guards against a replay that ended early, which could otherwise give two equal but
        // incomplete results.
        EXPECT_EQ(next, acts.size());
        Outcome out;
        for (const rt::Ref<Note>& n : notes)
            out[{n->strumTime, n->noteData, n->isSustainNote}] =
                !n->wasGoodHit ? "missed" : n->isSustainNote ? "held" : n->hitValues().rating;
        // The totals go under a time no note has, so comparing the two maps also compares hits and
        // misses.
        out[{-1, 0, false}] = std::to_string(state->songHits) + " hits " + std::to_string(state->songMisses);
        return out;
    };
    const Outcome at30 = replay(30);
    // at() throws when the note is not in the map, so a mistyped time fails the test instead of
    // adding an empty entry.
    auto head = [&](double t, int lane) { return at30.at({t, lane, false}); };
    EXPECT_EQ(head(1000, 0), "sick");
    EXPECT_EQ(head(1500, 1), "good");
    EXPECT_EQ(head(2000, 2), "bad");
    EXPECT_EQ(head(2500, 3), "shit");
    EXPECT_EQ(head(4500, 3), "missed");
    EXPECT_EQ(head(5000, 0) + head(5000.5, 0), "sicksick");
    EXPECT_EQ(head(5500, 1), "sick");
    // The first and the last piece of the hold at 3500, which ends at 4125, before the release at
    // 4200.
    EXPECT_EQ(at30.at({3625, 2, true}), "held");
    EXPECT_EQ(at30.at({4125, 2, true}), "held");
    EXPECT_EQ(at30.at({6375, 2, true}), "missed");
    EXPECT_EQ(head(7000, 3), "good");
    // Eleven heads hit; two let pass, one stray press and four pieces.
    EXPECT_EQ(at30.at({-1, 0, false}), "11 hits 7");

    const Outcome at240 = replay(240);
    EXPECT_EQ(at240, at30);
}

// --- leaving and scripts -------------------------------------------------------

TEST_F(EditorPlayTest, EscapeAndTheSongsEndGoBackToANewChartEditor) {
    Chart chart{{{{1000, 0}}}};
    chart.voices = true;
    // The 1500 ms song ends by itself soon after the lead-in, well within the frames allowed
    // below.
    writeTrack("short-play", "Inst.ogg", 1500);
    writeTrack("short-play", "Voices.ogg", 1500);
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        // Escape is tried on the ten second song. The 400 frames of the loop last under seven
        // seconds, so the return cannot come from the song's end.
        chart.song = escape ? "Test Play" : "Short Play";
        state = open(chart);
        ASSERT_TRUE(state->listensToKeys());
        const rt::Weak<EditorPlayState> first(state.get());
        // Set again for the switch away from the test play, which must not wait for a fade either.
        PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
        if (escape) {
            key(27, true); // in the lead-in
            frame();
            key(27, false);
        }
        for (int i = 0; i < 400 && !dynamic_cast<ChartingState*>(world.game->_state.get()); ++i) frame();
        ASSERT_TRUE(dynamic_cast<ChartingState*>(world.game->_state.get()));
        // The test's own reference keeps the old state readable after the switch. Once it is
        // dropped, a listener or sound still holding the state would show in the weak reference
        // below.
        EXPECT_FALSE(state->listensToKeys());
        EXPECT_FALSE(state->vocals->get_playing());
        EXPECT_FALSE(music() && music()->get_playing()) << "the editor starts with its music paused";
        state = nullptr;
        EXPECT_FALSE(first.lock()) << "nothing holds the test play once it is gone";
    }
    // A second test play hears each press once.
    chart.song = "Test Play";
    // If an earlier test play still listened to the keys, this press would be handled more than
    // once.
    state = open(chart);
    runTo(1000);
    press(0);
    EXPECT_EQ(state->songHits, 1);
    EXPECT_EQ(state->combo, 1);
    EXPECT_EQ(state->songMisses, 0);
}

TEST_F(EditorPlayTest, ANoteTypesScriptChangesItsNotesThroughTheRunningTestPlay) {
    std::filesystem::create_directories("mods/custom_notetypes");
    // The script finds the end of the list by its nil: an index past the last note gives no
    // strumTime. It runs while all notes are still queued, so none is on screen without the
    // change.
    std::ofstream("mods/custom_notetypes/Lifted.lua") << R"(
        function onCreate()
            local i = 0
            while getPropertyFromGroup('unspawnNotes', i, 'strumTime') ~= nil do
                if getPropertyFromGroup('unspawnNotes', i, 'noteType') == 'Lifted' then
                    setPropertyFromGroup('unspawnNotes', i, 'offsetX', 30)
                end
                i = i + 1
            end
        end
    )";
    // The script file has to exist before this call, which starts the note type scripts. Both
    // notes share the time, so the type is the only thing that can separate them.
    state = open(Chart{{{{1000, 0, 0, "Lifted"}, {1000, 1}}}});
    EXPECT_FALSE(state->noteTypeMap) << "dropped once the scripts started";
    const std::vector<rt::Ref<Note>> notes = allNotes();
    EXPECT_EQ(find(notes, 1000, 0)->offsetX, 30);
    EXPECT_EQ(find(notes, 1000, 1)->offsetX, 0);
    ASSERT_TRUE(PxTimer::globalManager);
    EXPECT_EQ(PxTimer::globalManager->count(), 1) << "the host's stop";
    runFor(100);
    // The offset set once by the script is still applied on later frames, after its host was
    // stopped.
    EXPECT_EQ(find(notes, 1000, 0)->x, state->playerStrums->member(0)->x + 30);
    EXPECT_EQ(PxTimer::globalManager->count(), 0) << "stopped 0.1 s after";
}

TEST_F(EditorPlayTest, TheCountInsGoAndTheReceptorsConfirmByName) {
    state = open(Chart{{{{3000, 0}}}});
    // New members go to the end of the screen, so the old length is the index of the sprite that
    // sayGo adds.
    const int32_t before = state->members->length();
    rt::callMethod(state.get(), "sayGo");
    ASSERT_EQ(state->members->length(), before + 1);
    auto* go = dynamic_cast<PxSprite*>(state->members->at(before));
    ASSERT_TRUE(go);
    EXPECT_EQ(go->y, (PxG::height - go->get_height()) / 2 + 100);
    rt::Ref<platform::Sound> introGo = Paths::sound(std::string("introGo"));
    ASSERT_TRUE(introGo);
    bool sounding = false;
    for (int i = 0; i < PxG::sound->list->length; ++i)
        if (PxSound* sound = PxG::sound->list->member(i); sound && sound->_sound == introGo && sound->get_playing())
            sounding = sound->get_volume() == 0.6;
    EXPECT_TRUE(sounding);
    // A beat is 500 ms here: after 300 ms the sprite is partly faded, and after 600 ms it must be
    // gone.
    runFor(300);
    EXPECT_GT(go->alpha, 0);
    EXPECT_LT(go->alpha, 1);
    runFor(300);
    EXPECT_EQ(state->members->indexOf(go), -1) << "gone after a beat";

    // The first argument picks the group the id counts in: strumLineNotes when true, playerStrums
    // when false. That is why id 5 is possible in the first case.
    struct Case {
        bool dad;
        int id;
        PxTypedGroup<StrumNote>* group;
        int member;
    } cases[] = {{true, 5, state->strumLineNotes.get(), 5}, {false, 2, state->playerStrums.get(), 2}};
    for (const Case& c : cases) {
        const rt::Dynamic args[] = {rt::Dynamic(c.dad), rt::Dynamic(c.id), rt::Dynamic(0.5)};
        rt::callMethod(state.get(), "StrumPlayAnim", args);
        StrumNote* receptor = c.group->member(c.member);
        EXPECT_EQ(currentAnim(receptor), "confirm");
        // The time passed in is stored unchanged; no frame has run yet to count it down.
        EXPECT_EQ(receptor->resetAnim, 0.5);
    }
    const rt::Dynamic none[] = {rt::Dynamic(true), rt::Dynamic(9), rt::Dynamic(0.5)};
    rt::callMethod(state.get(), "StrumPlayAnim", none); // no such receptor: nothing
}

// --- the picture -------------------------------------------------------------------

class EditorPlayPicture : public playtest::PlayPictureTest {};

TEST_F(EditorPlayPicture, AHitShowsItsRatingWhereItIsThrown) {
    // An opponent's note: the player's side, right of the pop-ups, stays still.
    PlayState::SONG = Song::parseJSONshit(chartText(Chart{{{{600, 4}}}}));
    // The state is shown by hand, as this fixture has no open() of its own. Three frames of 17 ms
    // bring the note on screen, since 600 ms lies within the spawn window.
    auto play = rt::make<EditorPlayState>(0);
    PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
    PxG::switchState(play);
    for (int i = 0; i < 3; ++i) world.frame(17);
    const std::vector<uint32_t> before = renderStage(*world.stage);

    ASSERT_TRUE(play->notes->length > 0);
    // The pop-up is asked for directly, without a key press, so no receptor of the player's reacts
    // and the right side has no cause to change.
    play->popUpScore(play->notes->member(0));
    ASSERT_EQ(living(*play->comboGroup), 1);
    PxSprite* rating = play->comboGroup->member(0);
    world.frame(17);
    const std::vector<uint32_t> after = renderStage(*world.stage);
    pixietest::saveScreenshot(after, "editor-test-play-rating.png");
    // The rating (and the digits below it) change the picture where they
    // are thrown, and nothing right of them.
    int inRating = 0, farRight = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            if (at(before, x, y) == at(after, x, y)) continue;
            // The box is open at its right and lower edge, so it covers exactly the sprite's width
            // and height.
            inRating += x >= rating->x && x < rating->x + rating->get_width() && y >= rating->y &&
                        y < rating->y + rating->get_height();
            farRight += x >= 800;
        }
    // A few stray pixels from the scrolling note cannot reach this count, so the rating itself
    // must have been drawn.
    EXPECT_GT(inRating, 200) << "the rating picture at " << rating->x << "," << rating->y;
    EXPECT_EQ(farRight, 0);
}

} // namespace editor_play_state_test
