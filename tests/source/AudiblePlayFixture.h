#pragma once
// A play world with sound: the audio goes to the silent output and is mixed
// by the pump at the times of a hand-moved platform clock, so sounds start,
// play and complete as the frames go. Every song-end achievement counts as
// already earned, so no toast holds a song end up.
#include "PlayFixture.h"

#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/app/Clock.h"
#include "platform/audio/Audio.h"
#include "source/Achievements.h"

#include <gtest/gtest.h>

#include <memory>

namespace playtest {

class AudiblePlayTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        clock = std::make_shared<platform::ManualClock>();
        clock->advance(1000);
        platform::setClock(clock);
        ASSERT_TRUE(platform::audio::openSilent());
        Achievements::achievementsMap = rt::make<rt::Map>();
        for (const char* tag : {"week1_nomiss", "week2_nomiss", "week3_nomiss", "week4_nomiss", "week5_nomiss",
                                "week6_nomiss", "week7_nomiss", "ur_bad", "ur_good", "hype", "two_keys", "toastie",
                                "debugger"})
            Achievements::achievementsMap->set(rt::Dynamic(tag), rt::Dynamic(true));
    }
    // A test releases its own screen and script hosts first.
    void TearDown() override {
        if (PxG::sound) PxG::sound->destroy(true);
        PlayTest::TearDown();
        platform::audio::close();
        platform::setClock(nullptr);
        Achievements::achievementsMap = rt::make<rt::Map>();
    }

    // A frame of `ms`: the audio is mixed up to the frame's time first.
    void frame(int ms) {
        clock->advance(ms);
        platform::audio::pump();
        world.frame(ms);
    }
    void frames(int n, int ms) {
        for (int i = 0; i < n; ++i) frame(ms);
    }

    std::shared_ptr<platform::ManualClock> clock;
};

} // namespace playtest
