/*
 * Plays generated tones through the loopback device and checks both what a sound reports and what
 * the mixer puts out. Most tests get a loaded sound from tracked(), which also puts it in the
 * front end's list, and then step it with frame(): that mixes audio, delivers completions, and
 * last updates sounds and tweens. A sound missing from that list would play but would not be
 * updated by those steps. Positions are in milliseconds and fade durations in seconds.
 */
#include "SoundFixture.h"

#include "pixie/PxObject.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace soundtest;

TEST_F(SoundTest, OwnGroupAndGlobalVolumesMultiplyAndMuteSilencesAfterOneUpdate) {
    auto tone = audiotest::toneSound(3000);
    auto reference = PxG::sound->play(rt::Dynamic(tone));
    frames(2);
    // The level at full volume is the yardstick: later levels are divided by it, so the tone's own
    // loudness cancels out. The reference has to stop before the next measurement, or its output
    // would be added to it.
    const double full = audiotest::mix(50).left;
    reference->stop();

    auto group = rt::make<PxSoundGroup>(0.5);
    // Own volume 0.5 times group volume 0.5 gives the expected ratio of 0.25.
    PxSound* s = PxG::sound->play(rt::Dynamic(tone), 0.5, false, group.get());
    frames(2);
    ASSERT_GT(full, 0.1);
    EXPECT_NEAR(audiotest::mix(50).left / full, 0.25, 0.01);
    // The meters read the signal, not the volume.
    EXPECT_NEAR(s->amplitude, 0.5, 0.01);

    // A group's volume reaches its members at once and is not clamped.
    group->set_volume(2.0);
    // 0.5 × 2.0 = 1.0, read with no frame in between. A group volume clamped to 1 would give 0.5
    // here.
    EXPECT_DOUBLE_EQ(s->_transform->volume, 1.0);

    PxG::sound->muted = true;
    // Muting sets a flag on the front end; the frame runs the update that carries it to the sound.
    frame();
    audiotest::mix(5);  // the mixer ramps the gain over its first samples
    EXPECT_LT(audiotest::mix(50).left, 1e-4);
    EXPECT_EQ(s->amplitude, 0);

    // The sound's own volume, unlike the group's, is held between 0 and 1.
    s->set_volume(1.5);
    EXPECT_EQ(s->get_volume(), 1.0);
    s->set_volume(-0.2);
    EXPECT_EQ(s->get_volume(), 0.0);
}

TEST_F(SoundTest, LoopPointWithEndTimeCompletesEverySecondAndNeverRunsPastTheEnd) {
    auto s = tracked(3000, true);
    s->loopTime = 500;
    std::vector<double> completions;
    s->onComplete = [&] { completions.push_back(elapsed); };
    // The first pass runs from 0 to 1500 ms and each later one from the loop point at 500 to 1500,
    // so 1000 ms. Four seconds of frames therefore see completions near 1500, 2500 and 3500 ms.
    s->play(false, 0, 1500.0);
    double latest = 0;
    for (int i = 0; i < 4 * 60; ++i) {
        frame();
        latest = std::max(latest, s->get_time());
    }
    // Stops the test here on a wrong count, since the lines below index the first three entries.
    ASSERT_EQ(completions.size(), 3u);
    EXPECT_NEAR(completions[0], 1500, kFrame);
    EXPECT_NEAR(completions[1] - completions[0], 1000, kFrame);
    EXPECT_NEAR(completions[2] - completions[1], 1000, kFrame);
    // The position is sampled once a frame, so it may be seen up to one frame beyond the end time.
    EXPECT_LE(latest, 1500 + kFrame);
    EXPECT_TRUE(s->get_playing());
    // The end time has to survive each wrap, or the second pass would run on to the end of the
    // 3000 ms tone.
    ASSERT_TRUE(s->endTime);
    EXPECT_EQ(*s->endTime, 1500);
}

TEST_F(SoundTest, PauseThenPlayResumesWithoutTheEndTimeWhileResumeKeepsIt) {
    for (bool viaPlay : {true, false}) {
        SCOPED_TRACE(viaPlay ? "play" : "resume");
        auto s = tracked(3000);
        s->play(false, 0, 2500.0);
        while (s->get_time() < 1200) frame();
        // Between updates the time is the last update's.
        const double seen = s->get_time();
        // Mixing without an update moves the device 100 ms ahead while the sound keeps its last
        // reported time.
        audiotest::mix(100);
        EXPECT_EQ(s->get_time(), seen);

        s->pause();
        const double at = s->get_time();
        EXPECT_NEAR(at, seen + 100, 0.1);  // pause reads the channel itself
        EXPECT_FALSE(s->get_playing());
        EXPECT_FALSE(s->active);
        frames(3);
        EXPECT_EQ(s->get_time(), at);

        // Both calls continue from the paused position. They differ in the end time: play()
        // without one clears the earlier 2500, resume() leaves it.
        viaPlay ? s->play() : s->resume();
        frame();
        EXPECT_NEAR(s->get_time(), at + kFrame, 0.1);
        if (viaPlay)
            EXPECT_FALSE(s->endTime);
        else
            EXPECT_EQ(s->endTime.value_or(-1), 2500);
    }
}

TEST_F(SoundTest, TimeSetWhilePausedIsWherePlayStarts) {
    auto s = tracked(3000);
    s->play();
    frames(5);
    s->pause();
    s->set_time(2000);
    s->play();
    frame();
    // One frame after 2000, not after the roughly 83 ms reached before the pause.
    EXPECT_NEAR(s->get_time(), 2000 + kFrame, 0.1);
    // Force restart starts at the given time.
    s->play(true, 500);
    frame();
    EXPECT_NEAR(s->get_time(), 500 + kFrame, 0.1);
}

TEST_F(SoundTest, PitchTwoHalvesTheTimeToTheEndAndAutoDestroyDecidesWhatRemains) {
    for (bool autoDestroy : {true, false}) {
        SCOPED_TRACE(autoDestroy ? "auto-destroy" : "kept");
        auto s = tracked(1000, false, autoDestroy);
        int done = 0;
        s->onComplete = [&] { ++done; };
        s->play();
        // Set after play(), so the new pitch has to reach a channel that is already running. 1000
        // ms of sound then lasts 500 ms.
        s->set_pitch(2);
        // The fixture's elapsed time carries over from the first pass of the loop, so each pass
        // measures from its own start.
        const double start = elapsed;
        while (!done && elapsed - start < 2000) frame();
        EXPECT_NEAR(elapsed - start, 500, 2 * kFrame);
        EXPECT_FALSE(s->get_playing());
        EXPECT_EQ(s->exists, !autoDestroy);
        if (autoDestroy) {
            EXPECT_FALSE(s->_sound);
        } else {
            // A sound that is kept goes back to 0 at its end and can be played again without
            // loading.
            EXPECT_EQ(s->get_time(), 0);
            s->play();
            EXPECT_TRUE(s->get_playing());
        }
    }
}

TEST_F(SoundTest, TimeTracksTheDevicePositionOverTenSeconds) {
    auto s = tracked(12000);
    s->play();
    double worst = 0;
    for (int i = 0; i < 600; ++i) {
        frame();
        // After i + 1 frames the position should be (i + 1) × 16.67 ms. The 5 ms bound is under a
        // third of a frame, so neither a lost frame nor slow drift over the 600 frames would pass.
        worst = std::max(worst, std::abs(s->get_time() - (i + 1) * kFrame));
    }
    EXPECT_LT(worst, 5.0);
}

TEST_F(SoundTest, ProximityGivesVolumeByDistanceAndPanBySide) {
    struct Case {
        double tx, ty, volume, pan;
    };
    // The sound sits at (300, 300); radius 100.
    const Case cases[] = {
        {350, 300, 0.5, -0.5},  // 50 away
        {450, 300, 0.0, -1.0},  // 150 away: silent, pan clamped
        {100, 300, 0.0, 1.0},   // 200 to the left of the sound: pan right
        {300, 340, 0.6, 0.0},
    };
    auto s = tracked(3000);
    s->play();
    for (const Case& c : cases) {
        auto target = rt::make<PxObject>(c.tx, c.ty);
        // Volume is 1 − distance / radius, not below 0: 40 away gives 0.6. Pan is (sound x −
        // target x) / radius, held to −1..1: a target at 350 gives −0.5, one at 100 gives 2, cut
        // to 1.
        s->proximity(300, 300, target.get(), 100);
        frame();
        EXPECT_NEAR(s->_volumeAdjust, c.volume, 1e-9) << c.tx << "," << c.ty;
        EXPECT_NEAR(s->get_pan(), c.pan, 1e-9) << c.tx << "," << c.ty;
        EXPECT_NEAR(s->_transform->volume, c.volume, 1e-9);
    }
    // Without pan the pan is left alone.
    s->set_pan(0);
    auto target = rt::make<PxObject>(100, 300);
    // With panning on, this target would give a pan of 1, so a pan still at 0 shows that it was
    // not touched.
    s->proximity(300, 300, target.get(), 100, false);
    frame();
    EXPECT_EQ(s->get_pan(), 0);
    // A target that goes away stops the proximity.
    target = nullptr;
    frame();
    EXPECT_EQ(s->_volumeAdjust, 1);
}

TEST_F(SoundTest, FadesRampTheVolumeAndTheLatestFadeWins) {
    auto s = tracked(5000);
    s->fadeIn(1, 0, 1);
    EXPECT_TRUE(s->get_playing());
    frames(30);
    EXPECT_NEAR(s->get_volume(), 0.5, 0.02);
    int outDone = 0;
    // Replaces the fade-in halfway. By the check, 70 frames after the start, a fade-in still
    // running would have brought the volume to 1 instead of 0.2.
    s->fadeOut(0.5, 0.2, [&](PxTween*) { ++outDone; });
    frames(40);
    EXPECT_NEAR(s->get_volume(), 0.2, 1e-9);
    EXPECT_EQ(outDone, 1);
    EXPECT_TRUE(s->get_playing());
}

TEST_F(SoundTest, FadesAndGroupChangesAfterDestroyLeaveTheDroppedTransformAlone) {
    auto group = rt::make<PxSoundGroup>();
    auto s = tracked(3000);
    s->set_group(group.get());
    s->play();
    s->fadeOut(0.5);
    frame();
    // The half-second fade has run for one frame, so its tween outlives the sound's transform.
    s->destroy();
    frames(10);  // the fade keeps feeding the volume setter
    group->set_volume(0.3);
    EXPECT_FALSE(s->_transform);
    EXPECT_FALSE(s->exists);
    EXPECT_EQ(platform::audio::channelsPlaying(), 0);
}

TEST_F(SoundTest, MissingSourcesPlayNothingWithoutError) {
    auto s = rt::make<PxSound>();
    EXPECT_FALSE(s->exists);
    s->loadEmbedded(rt::Dynamic());  // null: unchanged
    EXPECT_FALSE(s->exists);
    // A name that finds nothing still makes the sound exist, with length 0, and play() then starts
    // no channel.
    s->loadEmbedded(rt::Dynamic("no/such/sound"));
    EXPECT_TRUE(s->exists);
    EXPECT_EQ(s->get_length(), 0);
    s->play();
    EXPECT_FALSE(s->get_playing());
}

TEST_F(SoundTest, FocusLossPausesOnlyWhatWasPlaying) {
    auto playing = tracked(3000), paused = tracked(3000);
    playing->play();
    paused->play();
    frames(6);
    paused->pause();
    const double pausedAt = paused->get_time();
    PxG::sound->onFocusLost();
    // Read after the focus loss, so it is the position at which the sound was paused. The three
    // frames that follow must not add to it.
    const double lostAt = playing->get_time();
    EXPECT_FALSE(playing->get_playing());
    frames(3);
    PxG::sound->onFocus();
    EXPECT_TRUE(playing->get_playing());
    EXPECT_FALSE(paused->get_playing());
    frame();
    EXPECT_NEAR(playing->get_time(), lostAt + kFrame, 0.1);
    EXPECT_EQ(paused->get_time(), pausedAt);
}

TEST_F(SoundTest, GroupsTrackTheirMembers) {
    auto a = rt::make<PxSoundGroup>(), b = rt::make<PxSoundGroup>();
    auto s = tracked(1000);
    s->set_group(a.get());
    EXPECT_EQ(a->sounds->length(), 1);
    // Joining b also takes the sound out of a, so it is never counted in both.
    s->set_group(b.get());
    EXPECT_EQ(a->sounds->length(), 0);
    EXPECT_EQ(b->sounds->length(), 1);
    // Adding a member again is refused with false and leaves the list as it was.
    EXPECT_FALSE(b->add(s.get()));
    b->remove(s.get());
    EXPECT_EQ(s->get_group(), nullptr);
    EXPECT_EQ(b->sounds->length(), 0);
    EXPECT_TRUE(a->add(s.get()));
    EXPECT_EQ(s->get_group(), a.get());
}

// A loop whose length is not a whole number of milliseconds wraps on its
// exact frame count from the first pass on: a click on the sound's first
// frame comes back every 17,375 frames (about 394 ms), the first time too,
// not at the length cut to whole milliseconds (44 frames early).
TEST_F(SoundTest, ShortLoopWrapsOnItsExactFrameCountFromTheFirstPass) {
    constexpr size_t kLoopFrames = 17375;
    std::vector<int16_t> pcm(kLoopFrames, 0);
    // One loud sample in silence marks the start of each pass in the output.
    pcm[0] = 30000;
    auto s = rt::make<PxSound>();
    s->loadEmbedded(rt::Dynamic(platform::Sound::fromPcm(pcm, 1, audiotest::kRate)), true);
    PxG::sound->list->add(s);
    s->play();

    std::vector<size_t> clicks;
    std::vector<float> buf;
    const int chunk = 735;  // one 60 fps frame of output
    // Steps the audio by hand in the order frame() uses, because the raw samples are needed. The
    // first wrap falls inside a chunk, 470 frames after the 23rd ends (23 × 735 = 16905), so it
    // cannot be hidden by a chunk boundary.
    for (size_t at = 0; at < 4 * kLoopFrames; at += chunk) {
        // The output is interleaved stereo, two floats per frame; the search below reads the left
        // one.
        buf.assign(size_t(chunk) * 2, 0.0f);
        platform::audio::render(buf.data(), chunk);
        for (int f = 0; f < chunk; ++f)
            if (std::fabs(buf[size_t(f) * 2]) > 0.1f) clicks.push_back(at + size_t(f));
        clock->advance(1000.0 * chunk / audiotest::kRate);
        platform::audio::pump();
        PxG::sound->update(double(chunk) / audiotest::kRate);
    }
    ASSERT_GE(clicks.size(), 4u);
    for (size_t i = 1; i < clicks.size(); ++i) EXPECT_EQ(clicks[i] - clicks[i - 1], kLoopFrames) << "wrap " << i;
}
