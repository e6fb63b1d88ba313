#pragma once
// Engine sound tests on the loopback device: a fresh front end, tween manager
// and manual clock per test, and frame() that mixes one frame of audio,
// delivers completions and then updates the sounds and tweens, as the game
// loop does.
#include "platform/audio/LoopbackAudio.h"

#include "pixie/PxG.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/util/PxSave.h"
#include "platform/app/Clock.h"

#include <memory>

namespace soundtest {

constexpr double kFrame = 1000.0 / 60;

class SoundTest : public audiotest::LoopbackTest {
protected:
    void SetUp() override {
        audiotest::LoopbackTest::SetUp();
        if (IsSkipped()) return;
        PxG::staticInit();
        PxG::save = rt::make<PxSave>();
        PxG::sound = rt::make<SoundFrontEnd>();
        previousTweens = PxTween::globalManager;
        tweens = rt::make<PxTweenManager>();
        PxTween::globalManager = tweens;
        clock = std::make_shared<platform::ManualClock>();
        platform::setClock(clock);
    }
    void TearDown() override {
        if (PxG::sound) PxG::sound->destroy(true);
        PxG::sound = nullptr;
        if (tweens) {
            tweens->clear();
            PxTween::globalManager = previousTweens;
        }
        platform::setClock(nullptr);
        audiotest::LoopbackTest::TearDown();
    }

    void frame(double ms = kFrame) {
        audiotest::mix(ms);
        clock->advance(ms);
        platform::audio::pump();
        PxG::sound->update(ms / 1000);
        tweens->update(ms / 1000);
        elapsed += ms;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // A loaded sound of a tone, in the front end's list so frames update it.
    rt::Ref<PxSound> tracked(double ms, bool looped = false, bool autoDestroy = false) {
        auto s = rt::make<PxSound>();
        s->loadEmbedded(rt::Dynamic(audiotest::toneSound(ms)), looped, autoDestroy);
        PxG::sound->list->add(s);
        return s;
    }

    rt::Ref<PxTweenManager> tweens, previousTweens;
    std::shared_ptr<platform::ManualClock> clock;
    double elapsed = 0;
};

} // namespace soundtest
