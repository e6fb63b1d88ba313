#pragma once
// A decoded sound: interleaved 16-bit PCM (one or two channels) in memory,
// uploaded to an OpenAL buffer when it first plays. Sounds come from Ogg
// Vorbis bytes, from a file, or from PCM made by code.
#include "runtime/Object.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class SoundChannel;
class SoundTransform;

class Sound : public rt::Object {
public:
    // Decoded sounds are capped (about 50 minutes of 44.1 kHz stereo) so a
    // hostile file cannot exhaust memory.
    static constexpr size_t kMaxSamples = size_t(1) << 28;

    // An empty sound: no samples, length 0, until load() fills it.
    Sound();
    ~Sound() override;

    // Null with the reason in *error when the bytes are not an Ogg Vorbis
    // stream of one or two channels within the size cap.
    static rt::Ref<Sound> fromOgg(const uint8_t* data, size_t size, std::string* error = nullptr);
    // Takes interleaved samples; null when channels is not 1 or 2, the rate
    // is not positive, or the sample count is not a whole number of frames.
    static rt::Ref<Sound> fromPcm(std::vector<int16_t> samples, int channels, int sampleRate);

    // Decodes Ogg Vorbis bytes held in memory into this empty sound (for
    // sound classes built on an embedded resource); false, with the sound
    // left empty, when they do not decode.
    bool loadCompressedDataFromByteArray(const uint8_t* data, size_t size, std::string* error = nullptr) {
        return decodeOgg(data, size, error);
    }

    // Reads an Ogg Vorbis file into this sound (a local path or a "file://"
    // address). The title and artist are available before onComplete; both
    // callbacks run from the audio queue, never inside load(). Other
    // addresses are refused with a trace and nothing is called.
    void load(const std::string& url, std::function<void()> onTags, std::function<void()> onComplete);

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    size_t frames() const { return channels_ ? samples_.size() / size_t(channels_) : 0; }
    const std::vector<int16_t>& samples() const { return samples_; }
    // Whole milliseconds (truncated); 0 until samples are there.
    double length() const;
    // Song title and artist from the stream's comments, empty when absent.
    const std::string& title() const { return title_; }
    const std::string& artist() const { return artist_; }

    // Starts a channel at startTime (ms, clamped to the sound) with the
    // transform; null when no output is open or every source is busy. A
    // start at or past the end gives a channel that completes at the next
    // pump.
    rt::Ref<SoundChannel> play(double startTime, const SoundTransform* transform);

    // The OpenAL buffer for the current device (made on demand); 0 when
    // there is no device or nothing to upload.
    unsigned alBuffer();
    // Forgets the buffer; the device is going away.
    void dropBuffer();

private:
    bool decodeOgg(const uint8_t* data, size_t size, std::string* error);

    std::vector<int16_t> samples_;
    int channels_ = 0;
    int sampleRate_ = 0;
    std::string title_, artist_;
    unsigned buffer_ = 0;
    uint64_t bufferGeneration_ = 0;
};

} // namespace platform
