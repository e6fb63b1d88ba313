#pragma once
// Sounds synthesized by the generator: mono PCM at 44.1 kHz built from
// simple notes, encoded as Ogg Vorbis.
#include <cstdint>
#include <vector>

namespace content::sound {

constexpr int kRate = 44100;
using Pcm = std::vector<double>;

// A bell-like note: a fundamental with a quieter octave, a 4 ms attack and
// an exponential decay, added into pcm from `at` seconds.
void addNote(Pcm& pcm, double at, double hz, double seconds, double level);
// Empty if encoding failed.
std::vector<uint8_t> encodeMono(const Pcm& pcm);

} // namespace content::sound
