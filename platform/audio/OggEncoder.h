#pragma once
// Ogg Vorbis encoding of 16-bit PCM, for the content generator's sounds and
// for tests that need real files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::ogg {

// Interleaved samples of one or two channels; quality -0.1..1 (libvorbis's
// VBR scale). Comments are written as "KEY=value". Empty on bad arguments.
std::vector<uint8_t> encode(const int16_t* samples, size_t frames, int channels, int sampleRate, float quality = 0.4f,
                            const std::vector<std::pair<std::string, std::string>>& comments = {});

} // namespace platform::ogg
