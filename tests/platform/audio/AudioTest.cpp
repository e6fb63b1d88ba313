#include "LoopbackAudio.h"

#include "platform/app/Clock.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioState.h"
#include "platform/audio/EngineSounds.h"
#include "platform/audio/SoundChannel.h"

#include <random>
#include <string>

namespace audiofiletest {

using namespace audiotest;
using platform::Sound;
using platform::SoundChannel;
using platform::SoundTransform;

TEST(SoundDecode, OggKeepsFormatLengthAndTags) {
    for (int channels : {1, 2}) {
        auto bytes = toneOgg(1000, channels);
        std::string why;
        auto s = Sound::fromOgg(bytes.data(), bytes.size(), &why);
        ASSERT_TRUE(s) << why;
        EXPECT_EQ(s->channels(), channels);
        EXPECT_EQ(s->sampleRate(), kRate);
        EXPECT_EQ(s->frames(), size_t(kRate));
        EXPECT_EQ(s->length(), 1000);
        EXPECT_EQ(s->title(), "Test Tone");
        EXPECT_EQ(s->artist(), "Tamblo");
    }
}

TEST(SoundDecode, BadBytesGiveNullWithAReason) {
    auto good = toneOgg(200);
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {'n', 'o', 't', ' ', 'o', 'g', 'g'},
        std::vector<uint8_t>(good.begin(), good.begin() + 40),  // cut inside the headers
    };
    for (const auto& bytes : cases) {
        std::string why;
        EXPECT_FALSE(Sound::fromOgg(bytes.data(), bytes.size(), &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(SoundDecode, LengthIsWholeMillisecondsAndPcmIsChecked) {
    EXPECT_EQ(Sound::fromPcm(std::vector<int16_t>(1000), 1, kRate)->length(), 22);  // 22.67 ms
    EXPECT_FALSE(Sound::fromPcm(std::vector<int16_t>(3), 2, kRate));  // half a frame
    EXPECT_FALSE(Sound::fromPcm(std::vector<int16_t>(4), 3, kRate));
    EXPECT_FALSE(Sound::fromPcm(std::vector<int16_t>(4), 1, 0));
}

using AudioPlayback = LoopbackTest;

TEST_F(AudioPlayback, VolumeScalesTheOutput) {
    auto s = toneSound(500);
    SoundTransform full(1, 0), quarter(0.25, 0);
    auto a = s->play(0, &full);
    ASSERT_TRUE(a);
    mix(50);
    Levels loud = mix(100);
    a->stop();
    auto b = s->play(0, &quarter);
    mix(50);
    Levels soft = mix(100);
    b->stop();
    ASSERT_GT(loud.left, 0.1);
    EXPECT_NEAR(soft.left / loud.left, 0.25, 0.01);
    EXPECT_NEAR(soft.right / loud.right, 0.25, 0.01);
    // A new transform reaches a playing channel at once.
    auto c = s->play(0, &full);
    mix(50);
    c->setTransform(SoundTransform(0, 0));
    mix(30);
    EXPECT_LT(mix(50).left, 1e-4);
}

TEST_F(AudioPlayback, PanMovesTheSoundToOneSide) {
    for (int channels : {1, 2}) {
        auto s = toneSound(500, 440, 0.5, channels);
        for (double pan : {-1.0, 1.0}) {
            SoundTransform t(1, pan);
            auto ch = s->play(0, &t);
            ASSERT_TRUE(ch);
            mix(50);
            Levels l = mix(100);
            ch->stop();
            const double near = pan < 0 ? l.left : l.right, far = pan < 0 ? l.right : l.left;
            EXPECT_GT(near, 0.2) << channels << " channels, pan " << pan;
            EXPECT_LT(far, near * 0.1) << channels << " channels, pan " << pan;
        }
    }
}

TEST_F(AudioPlayback, PositionFollowsTheMixedSamples) {
    auto s = toneSound(2000);
    auto ch = s->play(500, nullptr);
    EXPECT_DOUBLE_EQ(ch->position(), 500);
    mix(100);
    EXPECT_NEAR(ch->position(), 600, 0.05);
    ch->setPitch(2);
    mix(100);
    EXPECT_NEAR(ch->position(), 800, 0.05);
    ch->stop();
    const double stoppedAt = ch->position();
    mix(100);
    EXPECT_EQ(ch->position(), stoppedAt);
    EXPECT_FALSE(ch->playing());
}

TEST_F(AudioPlayback, CompletionArrivesThroughThePumpOnce) {
    auto s = toneSound(100);
    int done = 0;
    auto ch = s->play(0, nullptr);
    ch->onComplete = [&] { ++done; };
    mix(60);
    platform::audio::pump();
    EXPECT_EQ(done, 0);
    mix(60);
    EXPECT_EQ(done, 0);  // never inside the mixer, only from the pump
    platform::audio::pump();
    platform::audio::pump();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(ch->position(), 100);
    EXPECT_EQ(platform::audio::channelsPlaying(), 0);

    // Stopped channels and channels whose handle was dropped: no report for
    // the first, the second still plays out and reports.
    auto stopped = s->play(0, nullptr);
    stopped->onComplete = [&] { ++done; };
    stopped->stop();
    {
        auto dropped = s->play(0, nullptr);
        dropped->onComplete = [&] { ++done; };
    }
    mix(150);
    platform::audio::pump();
    EXPECT_EQ(done, 2);
}

TEST_F(AudioPlayback, StartAtOrPastTheEndCompletesAtTheNextPump) {
    auto s = toneSound(100);
    for (double start : {100.0, 5000.0}) {
        int done = 0;
        auto ch = s->play(start, nullptr);
        ASSERT_TRUE(ch);
        ch->onComplete = [&] { ++done; };
        EXPECT_EQ(ch->position(), 100);
        platform::audio::pump();
        EXPECT_EQ(done, 1);
    }
}

TEST_F(AudioPlayback, PeaksComeFromThePcmUnderTheCursorScaledByTheTransform) {
    auto s = Sound::fromPcm(tone(1000, 440, 0.5, 2, 0.25), 2, kRate);
    SoundTransform t(0.5, 0.5);
    auto ch = s->play(0, &t);
    mix(20);
    EXPECT_NEAR(ch->leftPeak(), 0.5 * 0.5 * 0.5, 0.005);   // balance takes half the left
    EXPECT_NEAR(ch->rightPeak(), 0.25 * 0.5, 0.005);
    // Silence under the cursor reads as silence.
    std::vector<int16_t> quiet(kRate, 0);
    auto q = Sound::fromPcm(quiet, 1, kRate)->play(0, nullptr);
    EXPECT_EQ(q->leftPeak(), 0);
}

TEST_F(AudioPlayback, TheSourcePoolIsFixed) {
    auto s = toneSound(1000);
    std::vector<rt::Ref<SoundChannel>> chans;
    for (int i = 0; i < platform::audio::kSourcePoolSize; ++i) chans.push_back(s->play(0, nullptr));
    for (auto& c : chans) ASSERT_TRUE(c);
    EXPECT_FALSE(s->play(0, nullptr));
    chans[3]->stop();
    EXPECT_TRUE(s->play(0, nullptr));
}

TEST_F(AudioPlayback, ReopeningTheDeviceUploadsAgain) {
    auto s = toneSound(300);
    ASSERT_TRUE(s->play(0, nullptr));
    platform::audio::openLoopback(kRate);
    EXPECT_EQ(platform::audio::channelsPlaying(), 0);
    auto ch = s->play(0, nullptr);
    ASSERT_TRUE(ch);
    mix(20);
    EXPECT_GT(mix(50).left, 0.1);
}

TEST(EngineSounds, TheBuiltInSoundsDecodeFromTheExecutable) {
    for (const char* name : {platform::engine_sounds::kBeepResource, platform::engine_sounds::kJingleResource}) {
        const platform::EmbeddedResource* r = platform::findResource(name);
        ASSERT_TRUE(r) << name;
        auto s = Sound::fromOgg(r->data(), r->size());
        ASSERT_TRUE(s) << name;
        EXPECT_GT(s->length(), 50) << name;
    }
}

// The silent output, mixed by pump() at the times of a clock the test moves.
class AudioSilentOutput : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setClock(clock);
        ASSERT_TRUE(platform::audio::openSilent());
    }
    void TearDown() override {
        platform::audio::close();
        platform::setClock(nullptr);
    }
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
};

TEST_F(AudioSilentOutput, PositionsMoveOnWithTheClockBetweenMixesAndNeverBack) {
    auto ch = toneSound(5000)->play(0, nullptr);
    ASSERT_TRUE(ch);
    clock->advance(100);
    platform::audio::pump();  // the output mixes what the clock says
    EXPECT_NEAR(ch->position(), 100, 0.05);
    clock->advance(4);  // no mix yet: the clock carries it on
    const double carried = ch->position();
    EXPECT_NEAR(carried, 104, 0.05);
    clock->advance(1000);  // a stalled mixer: the sound is not playing on
    const double ahead = ch->position();
    EXPECT_GE(ahead, carried);
    EXPECT_LT(ahead, 100 + 250);
    // Readings never go back, whether or not a mix came between them.
    double last = ch->position();
    const double steps[] = {0, 3, 7, 0, 16, 1, 25, 2, 9};
    for (int i = 0; i < 40; ++i) {
        clock->advance(steps[i % 9]);
        if (i % 3 == 0) platform::audio::pump();
        const double now = ch->position();
        EXPECT_GE(now, last);
        last = now;
    }
}

TEST_F(AudioPlayback, ALostDeviceHandsItsChannelsToTheDefaultOutput) {
    auto s = toneSound(2000);
    auto ch = s->play(0, nullptr);
    int done = 0;
    ch->onComplete = [&] { ++done; };
    mix(300);
    EXPECT_NEAR(ch->position(), 300, 0.05);
    ASSERT_TRUE(platform::audio::detail::moveToDefaultOutput());
    EXPECT_NE(platform::audio::output(), platform::audio::Output::Loopback);
    EXPECT_TRUE(ch->playing());
    EXPECT_EQ(platform::audio::channelsPlaying(), 1);
    const double at = ch->position();
    EXPECT_GE(at, 300);
    EXPECT_LT(at, 400);
    platform::audio::pump();
    EXPECT_EQ(done, 0);  // moving is not finishing
}

// A device mixes in periods, while the game reads the position once a frame
// at whatever phase the frame falls on. The reading must follow the time the
// device has played (last offset plus the time since it was mixed), not lag
// by up to a period depending on when the frame saw the offset change.
TEST_F(AudioSilentOutput, FrameReadsTrackTheClockNotTheMixPhase) {
    const double period = platform::audio::detail::state().periodMs;
    ASSERT_GT(period, 1.0);
    auto ch = toneSound(12000)->play(0, nullptr);
    ASSERT_TRUE(ch);
    // The mixer runs a little more often than its nominal period, out of
    // step with the 60 Hz frames.
    const double mixEvery = period * 0.9, frame = 1000.0 / 60;
    int mixes = 1, reads = 1;
    double last = 0, worst = 0;
    while (reads * frame < 10000) {
        const double mixAt = mixes * mixEvery, readAt = reads * frame;
        if (mixAt <= readAt) {
            clock->waitUntil(mixAt);
            platform::audio::pump();  // the offset moves
            ++mixes;
            continue;
        }
        clock->waitUntil(readAt);
        const double at = ch->position();
        EXPECT_GE(at, last);
        last = at;
        if (readAt > 500) worst = std::max(worst, std::abs(at - readAt));
        ++reads;
    }
    EXPECT_LT(worst, 1.5) << "mixer period " << period << " ms";
}

// The stream worker learns the device clock's lead from looks timed to the
// mixer. A mixer thread wakes late by up to half its period, so the lead is
// only as good as the looks that catch an update mixed on time right away;
// and a bound never overshoots, or positions would run ahead of the sound.
// Simulated here: a device whose updates fall due every period and are
// mixed late by a random amount, sometimes stalling and catching up, a
// card whose clock runs a little slow, so that the lead shrinks, and a
// mixer whose thread begins after the looks do: its clock, which counts
// from that beginning, stands still before then.
TEST(DeviceClockLooks, TheLeadComesWithinAFractionOfAMillisecondAndNeverOvershoots) {
    struct Case {
        const char* name;
        double stallFrom, stallMs;
        double slow; // the device clock's rate below ours
        double beginsAt; // when the mixer begins
    };
    const Case cases[] = {{"steady mixer", 0, 0, 0, 0},
                          {"mixer stalls for 300 ms", 2500, 300, 0, 0},
                          {"card 15 parts per million slow", 0, 0, 15e-6, 0},
                          {"mixer begins 4 ms after the first look", 0, 0, 0, 4}};
    const double period = 1024 * 1000.0 / 44100, lead = 5000;
    for (const Case& c : cases) {
        std::mt19937 random(3);
        std::uniform_real_distribution<double> lateness(0, period / 2);
        // When each update was mixed (by the steady clock).
        std::vector<double> mixedAt;
        for (double due = c.beginsAt + period / (1 - c.slow), carry = 0; due < 12000; due += period / (1 - c.slow)) {
            double at = due + lateness(random);
            if (due >= c.stallFrom && due < c.stallFrom + c.stallMs) carry = c.stallFrom + c.stallMs;
            mixedAt.push_back(std::max(at, carry));
        }
        platform::audio::detail::ClockProbe probe;
        size_t seen = 0;
        int looks = 0, counted = 0;
        double worst = 0, sum = 0;
        for (double t = 0; t < 12000;) {
            while (seen < mixedAt.size() && mixedAt[seen] <= t) ++seen;
            const double deviceClock = lead + double(seen) * period;
            // The look is stamped a few microseconds after the reading.
            const double next = probe.look(deviceClock, t + 0.005);
            ++looks;
            const double trueLead = lead - c.beginsAt - c.slow * t;
            ASSERT_LE(probe.window.best, trueLead) << c.name << " at " << t;
            if (t > 1000) {
                worst = std::max(worst, trueLead - probe.window.best);
                sum += trueLead - probe.window.best;
                ++counted;
            }
            ASSERT_GT(next, t) << c.name;
            t = next;
        }
        // The bound is as good as the best-timed update of the window, less
        // the drift allowed for since: about a tenth of a millisecond short.
        EXPECT_LT(sum / counted, 0.3) << c.name;
        EXPECT_LT(worst, 0.5) << c.name;
        EXPECT_NEAR(probe.step, period, 1e-9) << c.name;
        // A dozen wakes or so per update, not a busy loop.
        EXPECT_LT(looks, 15 * int(12000 / period)) << c.name;
    }
}

} // namespace audiofiletest
