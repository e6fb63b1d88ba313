#pragma once
// Audio benchmarks run on OpenAL Soft's null device, never a sound card: it
// mixes on its own thread in periods paced by the system clock, as a card
// would, so the shared mixing is outside the measured calls.
#include "platform/audio/Audio.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace bench {

inline const bool kNullAudioDevice = (setenv("ALSOFT_DRIVERS", "null", 0), true);

// Opens the null device; false, with the benchmark skipped, when it is not
// there.
inline bool openNullAudioDevice(benchmark::State& state) {
    platform::audio::close();
    if (!platform::audio::open() || platform::audio::output() != platform::audio::Output::Device) {
        state.SkipWithError("OpenAL Soft's null device is not available");
        return false;
    }
    return true;
}

} // namespace bench
