// One recording of key events played through a whole song at 30, 60, 144
// and 240 frames a second: every note gets the same judgement, and the
// score and the misses come out the same.
//
// Presses are judged as they arrive, at the music's position (the stage key
// listener), so the frame rate cannot change a head note's rating. Held
// sustain pieces are decided from where the key went down and came up, so
// the recording lets go of three holds within a frame of where a piece
// comes in reach (83 ms before it): 16 ms before, exactly there and 16 ms
// after. Judged from the frames instead, the last would keep its piece only
// when a frame happened to fall in those 16 ms. Late presses stay 16 ms
// inside the window before a frame marks the note too late.
//
// Combo and health are not compared: a miss is found by the frame that sees
// the note pass, so where a miss and a hit fall between the same two frames
// their order (and so the combo) follows the frame rate, and the health cap
// acts once a frame. Audio plays on the silent output, mixed at the
// hand-moved clock's times; each key event is stamped when the music
// reaches its time.
#include "PlayFixture.h"

#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/app/Clock.h"
#include "platform/audio/Audio.h"
#include "platform/audio/LoopbackAudio.h"
#include "platform/audio/Sound.h"
#include "platform/display/Event.h"
#include "source/FreeplayState.h"
#include "source/Conductor.h"
#include "source/Note.h"
#include "source/PlayerSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace playreplaytest {

namespace {

constexpr double kSongMs = 12000;

// A key going down or up when the music reaches `at` ms.
struct KeyAct {
    double at;
    int lane;
    bool down;
};

// The chart: [time, player lane, hold length] at 120 beats a minute (a
// step is 125 ms).
const std::vector<std::vector<double>> kRows = {
    {2000, 0, 0},   {2500, 1, 0},    {3000, 2, 0}, {3500, 3, 0}, {4000, 0, 0}, {4000, 1, 0},
    {4500, 2, 0},   {5000, 3, 500},  {6500, 0, 750}, {8000, 1, 0}, {8500, 2, 0}, {8500, 3, 0},
    {9000, 0, 0},   {9250, 1, 0},    {10000, 1, 500}, {10750, 2, 500}};

// A hold's pieces lie a step apart from a step after its head; a piece comes
// in reach half the hit window (10 frames of 60 a second) before its time.
constexpr double kStep = 125;
constexpr double kReachLead = 10.0 / 60 * 1000 * 0.5;
double reachOf(double head, int piece) { return head + kStep * piece - kReachLead; }

void tap(std::vector<KeyAct>& acts, double at, int lane) {
    acts.push_back({at, lane, true});
    acts.push_back({at + 40, lane, false});
}

std::vector<KeyAct> recording() {
    std::vector<KeyAct> acts;
    tap(acts, 1980, 0);                  // sick
    tap(acts, 2560, 1);                  // good
    tap(acts, 2890, 2);                  // bad
    tap(acts, 3640, 3);                  // shit, 140 ms late
    tap(acts, 4010, 0);                  // a chord, both sick
    tap(acts, 4010, 1);
    // 4500: let pass
    acts.push_back({5005, 3, true});     // held past its tail
    acts.push_back({5700, 3, false});
    acts.push_back({6485, 0, true});     // let go 16 ms before the third piece
    acts.push_back({reachOf(6500, 3) - 16, 0, false}); // comes in reach: two held
    tap(acts, 7600, 1);                  // nothing there: a miss
    tap(acts, 7930, 1);                  // good
    tap(acts, 8530, 2);                  // a chord judged in two ways
    tap(acts, 8600, 3);
    // 9000: let pass
    tap(acts, 9250, 1);                  // sick
    acts.push_back({10005, 1, true});    // let go as the second piece comes in
    acts.push_back({reachOf(10000, 2), 1, false}); // reach: its window opens after, one held
    acts.push_back({10755, 2, true});    // let go 16 ms after the second piece
    acts.push_back({reachOf(10750, 2) + 16, 2, false}); // came in reach: two held
    std::stable_sort(acts.begin(), acts.end(), [](const KeyAct& a, const KeyAct& b) { return a.at < b.at; });
    return acts;
}

std::string chartText() {
    std::string rows;
    for (const auto& r : kRows)
        rows += (rows.empty() ? "" : ",") + std::string("[") + std::to_string(r[0]) + ", " +
                std::to_string(int(r[1]) + 4) + ", " + std::to_string(r[2]) + "]";
    return R"({"song": {"song": "Replay Test", "bpm": 120, "speed": 1, "needsVoices": false, "player1": "bf",
        "player2": "dad", "events": [], "notes": [{"sectionNotes": [)" +
           rows + "]}]}}";
}

struct Outcome {
    // (time, lane, piece) → rating, "held" or "missed".
    std::map<std::tuple<double, int, bool>, std::string> notes;
    int32_t score = 0;
    int32_t misses = 0;
    bool left = false;
    // The most the frame's song time stood off the music's, once it ran.
    double clockGap = 0;
};

class PlayReplay : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        clock = std::make_shared<platform::ManualClock>();
        platform::setClock(clock);
        ASSERT_TRUE(platform::audio::openSilent());
        // Decoded whole, so the mixer never waits for a decoder thread.
        savedStream = platform::Sound::streamAboveMs;
        platform::Sound::streamAboveMs = 1e9;
        std::filesystem::create_directories("mods/songs/replay-test");
        const std::vector<uint8_t> inst = audiotest::toneOgg(kSongMs);
        std::ofstream("mods/songs/replay-test/Inst.ogg", std::ios::binary)
            .write(reinterpret_cast<const char*>(inst.data()), std::streamsize(inst.size()));
        settle();
    }
    // The settings every run starts from: the world puts the defaults back.
    static void settle() {
        ClientPrefs::ghostTapping = false;
        ClientPrefs::hitsoundVolume = 0;
        PlayerSettings::reset();
        PlayerSettings::init();
        ClientPrefs::reloadControls();
    }
    void TearDown() override {
        if (PxG::sound) PxG::sound->destroy(true);
        PlayTest::TearDown();
        platform::audio::close();
        platform::setClock(nullptr);
        platform::Sound::streamAboveMs = savedStream;
        PlayerSettings::reset();
        std::filesystem::remove_all("mods/songs/replay-test");
    }

    Outcome replay(int fps) {
        PlayState::SONG = Song::parseJSONshit(chartText());
        rt::Ref<PlayState> s = world.play();
        std::vector<rt::Ref<Note>> all;
        for (const rt::Dynamic& v : s->unspawnNotes->items) all.emplace_back(dynamic_cast<Note*>(v.asObject()));
        for (int32_t i = 0; i < s->notes->length; ++i) all.emplace_back(s->notes->member(i));

        const std::vector<KeyAct> acts = recording();
        size_t next = 0;
        const double start = clock->now();
        double clockGap = 0;
        int shown = 0; // ms of game time so far
        for (int k = 1; !s->transitioning && shown < 5000 + kSongMs + 2000; ++k) {
            const int target = int(std::lround(k * 1000.0 / fps));
            PxSound* music = PxG::sound->music.get();
            while (next < acts.size() && !s->startingSong && music && music->get_playing()) {
                const double due = clock->now() + (acts[next].at - music->positionNow());
                if (due > start + target) break;
                clock->waitUntil(due);
                platform::audio::pump();
                send(s, acts[next++]);
            }
            clock->waitUntil(start + target);
            platform::audio::pump();
            world.frame(target - shown);
            shown = target;
            if (PxSound* m = PxG::sound->music.get(); m && m->get_playing() && !s->startingSong && !s->endingSong && !s->transitioning)
                clockGap = std::max(clockGap, std::abs(Conductor::songPosition - m->positionNow()));
        }
        EXPECT_EQ(next, acts.size()) << "every key event was sent";

        Outcome out;
        for (const rt::Ref<Note>& n : all) {
            const std::string result = !n->wasGoodHit ? "missed" : n->isSustainNote ? "held" : n->hitValues().rating;
            out.notes[{n->strumTime, n->noteData, n->isSustainNote}] = result;
        }
        out.score = s->songScore;
        out.misses = s->songMisses;
        out.left = s->transitioning;
        out.clockGap = clockGap;
        return out;
    }

    void send(const rt::Ref<PlayState>& s, const KeyAct& act) {
        auto* keys = dynamic_cast<rt::Array*>(s->keysArray->items[size_t(act.lane)].asObject());
        const int key = keys->items[0].asInt();
        platform::KeyboardEvent e(act.down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP, key,
                                  key >= 65 && key <= 90 ? key + 32 : 0);
        e.timeStamp = clock->now();
        world.stage->dispatchEvent(e);
    }

    std::shared_ptr<platform::ManualClock> clock;
    double savedStream = 0;
};

TEST_F(PlayReplay, EveryFrameRateJudgesTheRecordingAlike) {
    const Outcome at60 = replay(60);
    ASSERT_TRUE(at60.left) << "the song ran to its end";
    EXPECT_LT(at60.clockGap, 1.0);
    // The recording's intent, at 60 frames a second.
    auto head = [&](double t, int lane) { return at60.notes.at({t, lane, false}); };
    EXPECT_EQ(head(2000, 0), "sick");
    EXPECT_EQ(head(2500, 1), "good");
    EXPECT_EQ(head(3000, 2), "bad");
    EXPECT_EQ(head(3500, 3), "shit");
    EXPECT_EQ(head(4000, 0) + head(4000, 1), "sicksick");
    EXPECT_EQ(head(4500, 2), "missed");
    EXPECT_EQ(head(8500, 2) + head(8500, 3), "sickbad");
    EXPECT_EQ(head(10000, 1) + head(10750, 2), "sicksick");
    // Pieces held of each hold, in order (a hold has a piece a step from its
    // head up to its length: five, seven, five and five).
    std::map<double, int> heldOf, droppedOf;
    for (const auto& [key, result] : at60.notes) {
        if (!std::get<2>(key)) continue;
        double head = 0;
        for (const auto& r : kRows)
            if (r[2] > 0 && r[1] == std::get<1>(key) && r[0] < std::get<0>(key) && r[0] > head) head = r[0];
        (result == "held" ? heldOf : droppedOf)[head] += 1;
    }
    EXPECT_EQ(heldOf, (std::map<double, int>{{5000, 5}, {6500, 2}, {10000, 1}, {10750, 2}}));
    EXPECT_EQ(droppedOf, (std::map<double, int>{{6500, 5}, {10000, 4}, {10750, 3}}));
    EXPECT_EQ(at60.misses, 2 + 12 + 1); // two notes let pass, twelve pieces, one stray press

    for (int fps : {30, 144, 240}) {
        SCOPED_TRACE(fps);
        if (PxG::sound) PxG::sound->destroy(true);
        world.tearDown();
        world.setUp();
        settle();
        const Outcome other = replay(fps);
        EXPECT_TRUE(other.left);
        // The count-in overshoots the start by up to a frame; the notes' time
        // must not keep that.
        EXPECT_LT(other.clockGap, 1.0);
        EXPECT_EQ(other.notes, at60.notes);
        EXPECT_EQ(other.score, at60.score);
        EXPECT_EQ(other.misses, at60.misses);
    }
}

} // namespace

} // namespace playreplaytest
