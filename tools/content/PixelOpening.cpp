// The pixel stage's dark opening: the figure that rises out of the red
// ("weeb/senpaiCrazy", animation prefix "Senpai Pre Explosion") and the
// sound of its end ("Senpai_Dies").
//
// The game scales the figure by 6 with smoothing off, so it is drawn small
// and blocky. The sound is longer than the 3.2 s after which the screen
// starts fading to white: the figure goes when the sound ends, after the
// fade's 1.6 s.
#include "Families.h"

#include "Canvas.h"
#include "Sound.h"
#include "SparrowAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace content {

namespace {

constexpr double kTwoPi = 6.28318530717958647692;
constexpr int kWidth = 64, kHeight = 72, kFrames = 12;
constexpr uint32_t kShadow = 0xFF12060A, kEyes = 0xFFFFE0E6, kCrack = 0xFFFF4D6A;

// Frame `i` of the figure: a hooded silhouette trembling harder as the
// frames go on, with light breaking out of cracks that grow across it.
Canvas figure(int i) {
    const double t = double(i) / (kFrames - 1);
    const double shake = std::round(std::sin(i * 2.3) * 2 * t);
    Canvas c(kWidth, kHeight);
    const double cx = kWidth / 2.0 + shake;
    c.fill(kShadow, [&](double x, double y) { return std::hypot(x - cx, y - 18) - 12; });
    c.fill(kShadow, [&](double x, double y) { return roundedBoxDistance(x, y, cx - 18, 26, 36, 46, 8); });
    // Eyes that widen.
    const double eye = 1.5 + 1.5 * t;
    for (double side : {-5.0, 5.0})
        c.fill(kEyes, [&](double x, double y) { return std::hypot(x - (cx + side), y - 17) - eye; });
    // Cracks from the chest outwards, longer each frame.
    const double reach = 4 + 26 * t;
    for (int k = 0; k < 5; ++k) {
        const double angle = kTwoPi * k / 5 + 0.4;
        const double ex = cx + std::cos(angle) * reach, ey = 44 + std::sin(angle) * reach * 0.8;
        c.fill(kCrack, [&](double x, double y) { return segmentDistance(x, y, cx, 44, ex, ey) - 0.8; });
    }
    return c;
}

// A low groan that falls away, a burst of hiss, and a long ringing tail.
sound::Pcm death() {
    constexpr double kSeconds = 5.2;
    sound::Pcm pcm(size_t(kSeconds * sound::kRate), 0.0);
    uint32_t noise = 17;
    double phase = 0, low = 0;
    for (size_t n = 0; n < pcm.size(); ++n) {
        const double s = double(n) / sound::kRate;
        phase += kTwoPi * (140 - 90 * std::min(1.0, s / 2.5)) / sound::kRate;
        const double groan = (std::sin(phase) + 0.4 * std::sin(3 * phase)) * std::exp(-s * 0.6) * 0.35;
        noise = noise * 1664525u + 1013904223u;
        low = 0.9 * low + 0.1 * (double(noise >> 8) / double(1u << 23) - 1.0);
        const double hiss = s > 2.4 ? 1.8 * low * std::exp(-(s - 2.4) * 1.4) : 0;
        pcm[n] = groan + hiss;
    }
    sound::addNote(pcm, 2.4, 880, 2.8, 0.25);
    sound::addNote(pcm, 2.45, 1318.5, 2.7, 0.15);
    return pcm;
}

} // namespace

void pixelOpening(Output& out) {
    SparrowAtlas atlas;
    std::vector<int> frames;
    for (int i = 0; i < kFrames; ++i) frames.push_back(atlas.addRegion(figure(i)));
    atlas.addSequence("Senpai Pre Explosion", frames);
    atlas.write(out, "weeb/senpaiCrazy");
    out.write("sounds/Senpai_Dies.ogg", sound::encodeMono(death()));
}

} // namespace content
