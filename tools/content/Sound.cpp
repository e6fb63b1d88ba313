/*
 * Notes are summed as doubles with no limit on the total, so they may overlap and come in any
 * order; only encodeMono clips the sum to the 16-bit range.
 */
#include "Sound.h"

#include "platform/audio/OggEncoder.h"

#include <algorithm>
#include <cmath>

namespace content::sound {

namespace {
constexpr double kTwoPi = 6.28318530717958647692;
}

void addNote(Pcm& pcm, double at, double hz, double seconds, double level) {
    const size_t start = size_t(at * kRate), count = size_t(seconds * kRate);
    if (pcm.size() < start + count) pcm.resize(start + count, 0.0);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        // The decay is down to exp(-5), under 1 % of its start, where the note is cut off,
        // whatever its length.
        const double env = std::min(1.0, t / 0.004) * std::exp(-t * 5.0 / seconds);
        const double v = std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * 2 * hz * t);
        pcm[start + i] += level * env * v / 1.3;
    }
}

std::vector<uint8_t> encodeMono(const Pcm& pcm) {
    std::vector<int16_t> samples(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        samples[i] = int16_t(std::lround(std::clamp(pcm[i], -1.0, 1.0) * 32767));
    return platform::ogg::encode(samples.data(), samples.size(), 1, kRate, 0.5f);
}

} // namespace content::sound
