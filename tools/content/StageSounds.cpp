// Sounds of the older stages' moments: the car passing the limo, the
// henchmen's fall, and the thunder over the haunted house.
#include "Families.h"

#include "Sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace content {

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

// A fixed generator, so every build writes the same files.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return double(state_ >> 8) / double(1u << 23) - 1.0;
    }

private:
    uint32_t state_;
};

// Noise through a one-pole low-pass (`smooth` near 1: darker), shaped by
// `envelope(t)`, added into pcm from `at` seconds.
template <class Envelope>
void addNoise(sound::Pcm& pcm, double at, double seconds, double smooth, uint32_t seed, Envelope envelope) {
    Noise noise(seed);
    const size_t start = size_t(at * sound::kRate), count = size_t(seconds * sound::kRate);
    if (pcm.size() < start + count) pcm.resize(start + count, 0.0);
    double low = 0;
    for (size_t i = 0; i < count; ++i) {
        low = smooth * low + (1 - smooth) * noise.next();
        pcm[start + i] += envelope(double(i) / sound::kRate) * low;
    }
}

// An engine hum rising as the car nears and falling as it leaves, under
// the rush of the wind.
sound::Pcm carPass(double hz, uint32_t seed) {
    constexpr double kSeconds = 1.6, kPeak = 0.7;
    sound::Pcm pcm;
    addNoise(pcm, 0, kSeconds, 0.9, seed, [](double t) {
        return 1.6 * std::exp(-std::pow((t - kPeak) / 0.3, 2));
    });
    double phase = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double t = double(i) / sound::kRate;
        const double pitch = hz * (t < kPeak ? 1.15 : 0.8);
        phase += kTwoPi * pitch / sound::kRate;
        const double hum = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase);
        pcm[i] += 0.25 * std::exp(-std::pow((t - kPeak) / 0.35, 2)) * hum;
    }
    return pcm;
}

// A crack, then a long rumble.
sound::Pcm thunder(double seconds, uint32_t seed) {
    sound::Pcm pcm;
    addNoise(pcm, 0, 0.25, 0.3, seed, [](double t) { return 0.8 * std::exp(-t * 18); });
    addNoise(pcm, 0.05, seconds, 0.995, seed + 1, [seconds](double t) {
        return 9.0 * std::min(1.0, t / 0.15) * std::exp(-t * 3.5 / seconds);
    });
    return pcm;
}

} // namespace

void stageSounds(Output& out) {
    out.write("sounds/carPass0.ogg", sound::encodeMono(carPass(110, 11)));
    out.write("sounds/carPass1.ogg", sound::encodeMono(carPass(92, 29)));
    out.write("sounds/thunder_1.ogg", sound::encodeMono(thunder(2.2, 7)));
    out.write("sounds/thunder_2.ogg", sound::encodeMono(thunder(2.8, 41)));

    // "dancerdeath": a dull thud with a short scrape.
    sound::Pcm thud;
    sound::addNote(thud, 0, 70, 0.35, 0.8);
    addNoise(thud, 0, 0.3, 0.7, 5, [](double t) { return 0.5 * std::exp(-t * 12); });
    out.write("sounds/dancerdeath.ogg", sound::encodeMono(thud));
}

} // namespace content
