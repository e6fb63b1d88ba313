// "breakfast", one of the pause screen's songs, which the visuals page also
// plays as a preview: an unhurried loop of soft chords and a plucked line
// over a light pulse, 96 beats a minute.
#include "Families.h"

#include "Sound.h"

#include <cstddef>

namespace content {

void breakfastMusic(Output& out) {
    constexpr double kBeat = 60.0 / 96;
    constexpr int kBeats = 32;
    sound::Pcm pcm(size_t(kBeats * kBeat * sound::kRate), 0.0);
    // D, B minor, G, A: one chord a bar.
    const double chords[4][3] = {{293.66, 369.99, 440.0}, {246.94, 293.66, 369.99}, {196.0, 246.94, 293.66},
                                 {220.0, 277.18, 329.63}};
    const double line[8] = {587.33, 659.25, 739.99, 659.25, 587.33, 493.88, 440.0, 493.88};
    for (int b = 0; b < kBeats; ++b) {
        const double t = b * kBeat;
        const double* chord = chords[(b / 4) % 4];
        if (b % 4 == 0)
            for (int n = 0; n < 3; ++n) sound::addNote(pcm, t, chord[n], 4 * kBeat, 0.12);
        sound::addNote(pcm, t, chord[0] / 2, 0.3, 0.25);
        sound::addNote(pcm, t + kBeat / 2, line[(b + b / 8) % 8], 0.35, 0.16);
    }
    pcm.resize(size_t(kBeats * kBeat * sound::kRate));
    out.write("shared/music/breakfast.ogg", sound::encodeMono(pcm));
}

} // namespace content
