// The per-frame cost of the sound front end: every playing sound reads its
// position, recomputes its volume (with proximity for half of them) and its
// meters. Goal: no allocation per frame. The baseline makes the raw OpenAL
// calls a sound needs at least (offset read, gain write) for as many
// sources, so the ratio is the engine's own overhead. Both mix one sample
// frame per iteration, so the play cursors move as they do between frames.
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"

#include <AL/al.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "AllocationCounter.h"

namespace {

constexpr int kSounds = 16;

rt::Ref<platform::Sound> tone() {
    std::vector<int16_t> pcm(44100 * 5);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(8000 * std::sin(double(i) * 0.06));
    return platform::Sound::fromPcm(std::move(pcm), 1, 44100);
}

void BM_SoundFrontEndUpdate(benchmark::State& state) {
    if (!platform::audio::openLoopback(44100)) return state.SkipWithError("no loopback device");
    PxG::staticInit();
    PxG::sound = rt::make<SoundFrontEnd>();
    auto source = tone();
    auto target = rt::make<PxObject>(40, 0);
    for (int i = 0; i < kSounds; ++i) {
        PxSound* s = PxG::sound->play(rt::Dynamic(source), 1, true);
        if (i % 2) s->proximity(0, 0, target.get(), 100);
    }
    float mix[2];
    bench::measure(state, [&mix] {
        platform::audio::render(mix, 1);
        PxG::sound->update(1.0 / 60);
    });
    state.SetItemsProcessed(state.iterations() * kSounds);
    PxG::sound->destroy(true);
    PxG::sound = nullptr;
    platform::audio::close();
}

void BM_RawOpenALBaseline(benchmark::State& state) {
    if (!platform::audio::openLoopback(44100)) return state.SkipWithError("no loopback device");
    auto source = tone();
    std::vector<rt::Ref<platform::SoundChannel>> channels;
    for (int i = 0; i < kSounds; ++i) channels.push_back(source->play(0, nullptr));
    std::vector<ALuint> ids(kSounds);
    alGenSources(kSounds, ids.data());
    float mix[2];
    for (auto _ : state) {
        platform::audio::render(mix, 1);
        for (ALuint id : ids) {
            ALint offset = 0;
            alGetSourcei(id, AL_SAMPLE_OFFSET, &offset);
            benchmark::DoNotOptimize(offset);
            alSourcef(id, AL_GAIN, 0.5f);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSounds);
    alDeleteSources(kSounds, ids.data());
    channels.clear();
    platform::audio::close();
}

} // namespace

BENCHMARK(BM_SoundFrontEndUpdate);
BENCHMARK(BM_RawOpenALBaseline);
