// The per-frame cost of the sound front end: every playing sound reads its
// position, recomputes its volume (with proximity for half of them) and its
// meters. Goal: no allocation per frame. The baseline makes the raw OpenAL
// calls a sound needs at least (offset and mix-clock read, gain write) on as
// many playing sources, so the ratio is the engine's own overhead. Both run
// on OpenAL Soft's null device, which mixes on its own thread: the shared
// mixing is on neither side, and the play cursors move as they do between
// frames.
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "AllocationCounter.h"
#include "NullAudioDevice.h"

namespace {

constexpr int kSounds = 16;


std::vector<int16_t> tonePcm() {
    std::vector<int16_t> pcm(44100 * 5);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(8000 * std::sin(double(i) * 0.06));
    return pcm;
}

void BM_SoundFrontEndUpdate(benchmark::State& state) {
    if (!bench::openNullAudioDevice(state)) return;
    PxG::staticInit();
    PxG::sound = rt::make<SoundFrontEnd>();
    auto source = platform::Sound::fromPcm(tonePcm(), 1, 44100);
    auto target = rt::make<PxObject>(40, 0);
    for (int i = 0; i < kSounds; ++i) {
        PxSound* s = PxG::sound->play(rt::Dynamic(source), 1, true);
        if (i % 2) s->proximity(0, 0, target.get(), 100);
    }
    bench::measure(state, [] { PxG::sound->update(1.0 / 60); });
    state.SetItemsProcessed(state.iterations() * kSounds);
    PxG::sound->destroy(true);
    PxG::sound = nullptr;
    platform::audio::close();
}

void BM_RawOpenALBaseline(benchmark::State& state) {
    if (!bench::openNullAudioDevice(state)) return;
    const auto pcm = tonePcm();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), 44100);
    std::vector<ALuint> ids(kSounds);
    alGenSources(kSounds, ids.data());
    for (ALuint id : ids) {
        alSourcei(id, AL_BUFFER, ALint(buffer));
        alSourcei(id, AL_LOOPING, AL_TRUE);
        alSourcePlay(id);
    }
    auto offsetClock = reinterpret_cast<LPALGETSOURCEI64VSOFT>(alGetProcAddress("alGetSourcei64vSOFT"));
    for (auto _ : state) {
        for (ALuint id : ids) {
            ALint64SOFT v[2] = {0, 0};
            offsetClock(id, AL_SAMPLE_OFFSET_CLOCK_SOFT, v);
            benchmark::DoNotOptimize(v);
            alSourcef(id, AL_GAIN, 0.5f);
        }
    }
    state.SetItemsProcessed(state.iterations() * kSounds);
    alDeleteSources(kSounds, ids.data());
    alDeleteBuffers(1, &buffer);
    platform::audio::close();
}

} // namespace

BENCHMARK(BM_SoundFrontEndUpdate);
BENCHMARK(BM_RawOpenALBaseline);
