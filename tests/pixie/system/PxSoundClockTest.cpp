// A sound's time on an output whose mixer updates on its own beat, out of
// step with the frames, as real devices do: from frame to frame it moves by
// the frame's time at the sound's pitch, through pauses, seeks, pitch
// changes and loop wraps, and never backwards; a start or seek steps forward
// once, to where the device put the sound.
#include "SoundFixture.h"

#include "platform/audio/SoundChannel.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace soundtest;

namespace {

class SoundClockTest : public SoundTest {
protected:
    // One mixer update of 1024 frames.
    static constexpr double kMixMs = 1024 * 1000.0 / 44100;

    void SetUp() override {
        SoundTest::SetUp();
        if (IsSkipped()) return;
        // Mixed by the pump at the manual clock's times.
        ASSERT_TRUE(platform::audio::openSilent());
    }

    // The mixer updates whenever its period is up, then the frame runs.
    void step() {
        const double target = clock->now() + kFrame;
        while (nextMix <= target) {
            clock->waitUntil(nextMix);
            platform::audio::pump();
            nextMix += kMixMs;
        }
        clock->waitUntil(target);
        PxG::sound->update(kFrame / 1000);
        tweens->update(kFrame / 1000);
    }

    // Runs n frames; each must move the time on by the frame at this pitch
    // (modulo the loop's length across a wrap), but for the first `meeting`
    // frames after a start or seek, where the time may step forward to
    // where the device put the sound; it never goes back.
    void run(PxSound& s, int n, double pitch, double loopLength = 0, int meeting = 0) {
        for (int i = 0; i < n; ++i) {
            const double before = s.get_time();
            step();
            double moved = s.get_time() - before;
            if (loopLength > 0 && moved < 0) moved += loopLength;
            EXPECT_GE(moved, 0) << "went back at " << s.get_time();
            if (i >= meeting) worstStep = std::max(worstStep, std::abs(moved - pitch * kFrame));
        }
    }
    // A mixer update comes at most this many frames after a start.
    static constexpr int kMeeting = 2;

    double nextMix = kMixMs;
    double worstStep = 0;
};

} // namespace

TEST_F(SoundClockTest, TimeMovesByTheFrameThroughPausesSeeksAndPitch) {
    auto s = tracked(30000);
    s->play();
    run(*s, 120, 1, 0, kMeeting);

    s->pause();
    const double pausedAt = s->get_time();
    for (int i = 0; i < 10; ++i) {
        step();
        EXPECT_EQ(s->get_time(), pausedAt);
    }
    s->resume();
    EXPECT_EQ(s->_channel->position(), pausedAt);
    run(*s, 60, 1, 0, kMeeting);

    for (double to : {20000.0, 4000.0}) {
        SCOPED_TRACE(to);
        s->set_time(to);
        EXPECT_EQ(s->get_time(), to);
        EXPECT_EQ(s->_channel->position(), to);
        run(*s, 60, 1, 0, kMeeting);
    }

    for (double pitch : {0.5, 1.5, 2.0}) {
        SCOPED_TRACE(pitch);
        s->set_pitch(pitch);
        const double from = s->get_time();
        run(*s, 120, pitch);
        EXPECT_NEAR(s->get_time() - from, pitch * 120 * kFrame, pitch * 120 * kFrame * 0.01);
    }
    EXPECT_LT(worstStep, 1.0);

    // Past the end: finished at once, as the sound's end.
    s->set_pitch(1);
    int done = 0;
    s->onComplete = [&] { ++done; };
    s->set_time(40000);
    step();
    step();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(s->get_playing());
    EXPECT_EQ(s->get_time(), 0);
}

TEST_F(SoundClockTest, ALoopWrapsOnTimeAndCompletesBeforeEachPass) {
    auto s = tracked(3000, true);
    s->loopTime = 1000;
    std::vector<double> completions;
    s->onComplete = [&] { completions.push_back(clock->now()); };
    s->play(false, 0, 2500.0);
    double latest = 0;
    for (int i = 0; i < 5; ++i) {
        run(*s, 60, 1, 1500);
        latest = std::max(latest, s->get_time());
    }
    EXPECT_LT(worstStep, 1.0);
    EXPECT_LT(latest, 2500);
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_NEAR(completions[0], 2500, kMixMs + kFrame);
    EXPECT_NEAR(completions[1], 4000, kMixMs + kFrame);
    EXPECT_TRUE(s->get_playing());
}

// A sound started late in a mixer period is placed by the device at the
// period's start, most of a period before the call it ran on from; the time
// takes the device's first report as it is, so that gap is gone from the
// first update on (within a millisecond 100 ms after the start), not slewed
// off over the song's first second. From then on each frame moves it by
// the frame.
TEST_F(SoundClockTest, AJustStartedSoundMeetsTheDeviceAtItsFirstReport) {
    auto s = tracked(30000);
    while (nextMix - clock->now() > 4) step();
    s->play();
    run(*s, 6, 1, 0, kMeeting); // 100 ms
    const double early = clock->now() - s->get_time();
    run(*s, 180, 1); // 3.6 s: long settled
    const double settled = clock->now() - s->get_time();
    EXPECT_NEAR(early, settled, 1.0);
    EXPECT_LT(worstStep, 1.0);
}
