#pragma once
// A whole sound decoded into memory as the editors read it: 16-bit signed
// little-endian samples, channels interleaved (a stereo frame is 4 bytes,
// the first channel's sample first; a mono file stays mono, 2 bytes a
// frame), with the sample rate. For pictures of a track (the chart
// editor's waveform), not for playing.
#include "runtime/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio {

class AudioBuffer : public rt::Object {
public:
    int32_t sampleRate = 0;
    int32_t channels = 0;
    std::vector<uint8_t> data;

    // Null when the file or the bytes are no Ogg Vorbis stream of one or two
    // channels, are corrupt beyond their holes, or would decode to more
    // than kMaxBytes.
    static rt::Ref<AudioBuffer> fromFile(const std::string& path, std::string* error = nullptr);
    static rt::Ref<AudioBuffer> fromBytes(const uint8_t* bytes, size_t size, std::string* error = nullptr);

    // An hour of 48 kHz stereo is about 660 MB: no song track comes near.
    static constexpr size_t kMaxBytes = size_t(1) << 30;
};

} // namespace platform::audio
