/*
 * Decodes a whole Ogg Vorbis stream into one interleaved byte array. Both entry points only
 * describe their source, a path or a copy of the caller's bytes, and decode() pulls fixed-size
 * chunks from a reader until one comes back short. A failure returns null, never a partly filled
 * buffer.
 */
#include "platform/audio/AudioBuffer.h"

#include "platform/audio/OggReader.h"

#include <memory>

namespace platform::audio {

namespace {

rt::Ref<AudioBuffer> decode(const detail::OggSource& source, std::string* error) {
    auto fail = [&](const char* why) -> rt::Ref<AudioBuffer> {
        if (error) *error = why;
        return nullptr;
    };
    detail::OggReader reader;
    if (!reader.open(source, error)) return nullptr;
    const int channels = reader.channels();
    auto buffer = rt::make<AudioBuffer>();
    buffer->sampleRate = reader.rate();
    buffer->channels = channels;
    const size_t frameBytes = size_t(channels) * 2;
    // The declared length only sizes the reservation. The loop applies the limit again to what is
    // really decoded.
    if (reader.declaredFrames() * frameBytes <= AudioBuffer::kMaxBytes)
        buffer->data.reserve(size_t(reader.declaredFrames()) * frameBytes);
    constexpr size_t kChunk = 4096;
    std::vector<int16_t> chunk(kChunk * size_t(channels));
    for (;;) {
        const size_t got = reader.read(chunk.data(), kChunk);
        const size_t at = buffer->data.size();
        // Checked before growing: a full stereo chunk adds 4096 × 4 = 16384 bytes.
        if (at + got * frameBytes > AudioBuffer::kMaxBytes) return fail("sound too long");
        buffer->data.resize(at + got * frameBytes);
        // Written byte by byte: little-endian whatever the machine.
        uint8_t* out = buffer->data.data() + at;
        for (size_t i = 0; i < got * size_t(channels); ++i) {
            // Unsigned, so the shift brings in zeros: -2 is 0xFFFE, stored as FE FF.
            const uint16_t v = static_cast<uint16_t>(chunk[i]);
            out[2 * i] = static_cast<uint8_t>(v & 0xFF);
            out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
        }
        // A short read ends the loop for a finished and a broken stream alike; failed() below
        // tells them apart.
        if (got < kChunk) break;
    }
    if (reader.failed()) return fail("corrupt audio data");
    return buffer;
}

} // namespace

rt::Ref<AudioBuffer> AudioBuffer::fromFile(const std::string& path, std::string* error) {
    detail::OggSource source;
    source.path = path;
    source.name = path;
    return decode(source, error);
}

rt::Ref<AudioBuffer> AudioBuffer::fromBytes(const uint8_t* bytes, size_t size, std::string* error) {
    if (!bytes || size == 0) {
        if (error) *error = "no data";
        return nullptr;
    }
    detail::OggSource source;
    source.bytes = std::make_shared<const std::vector<uint8_t>>(bytes, bytes + size);
    source.name = "(bytes in memory)";
    return decode(source, error);
}

} // namespace platform::audio
