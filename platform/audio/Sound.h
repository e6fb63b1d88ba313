#pragma once
// A sound: interleaved 16-bit PCM (one or two channels), or, for a long Ogg
// Vorbis sound, its compressed data (or file), decoded a little ahead of
// the play cursor while a channel plays it. Sounds come from Ogg Vorbis
// bytes, from a file, or from PCM made by code.
//
// Short sounds are decoded whole when they load and uploaded to one OpenAL
// buffer on first play, so every play starts at once. Longer ones (music,
// song tracks) stream: loading reads only the headers (length, title,
// artist), and each channel decodes off the main thread into a queue of
// buffers, so loading never stalls a frame and a song holds a few hundred
// kilobytes instead of its whole PCM.
#include "runtime/Object.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace audio::detail {
struct OggSource;
}

class SoundChannel;
class SoundTransform;

// A loop region in milliseconds: playback that reaches endMs carries on
// from startMs with no gap (infinity: the end of the sound).
struct SoundLoop {
    double startMs = 0;
    double endMs = std::numeric_limits<double>::infinity();
    bool operator==(const SoundLoop&) const = default;
};

class Sound : public rt::Object {
public:
    // Decoded sounds are capped (about 50 minutes of 44.1 kHz stereo) so a
    // hostile file cannot exhaust memory; streamed ones keep the same cap on
    // their declared length.
    static constexpr size_t kMaxSamples = size_t(1) << 28;
    // Ogg sounds longer than this (ms) stream instead of being decoded whole.
    static double streamAboveMs;

    // An empty sound: no samples, length 0, until load() fills it.
    Sound();
    ~Sound() override;

    // Null with the reason in *error when the bytes are not an Ogg Vorbis
    // stream of one or two channels within the size cap. The name (a path
    // or an asset id) is what traces call the sound.
    static rt::Ref<Sound> fromOgg(const uint8_t* data, size_t size, std::string* error = nullptr,
                                  const std::string& name = {});
    // The same from a file; a long sound keeps only the path and reads the
    // file as it plays.
    static rt::Ref<Sound> fromFile(const std::string& path, std::string* error = nullptr);
    // Takes interleaved samples; null when channels is not 1 or 2, the rate
    // is not positive, or the sample count is not a whole number of frames.
    static rt::Ref<Sound> fromPcm(std::vector<int16_t> samples, int channels, int sampleRate);

    // A file read as plain data on any thread (the play screen's sounds,
    // read during the fade to it): made by decodeFile, turned into a sound
    // by fromDecoded on the main thread without copying the samples.
    struct Decoded {
        // Empty for a sound that streams: then only its headers were read.
        std::vector<int16_t> pcm;
        bool streamed = false;
        size_t frames = 0;
        int channels = 0;
        int sampleRate = 0;
        std::string title, artist;
        // What the decode would have traced (a hole in the stream).
        std::string note;
    };
    // Reads the file as fromFile does, streaming above `streamAbove` ms
    // (streamAboveMs as it was when the work was handed over); false with
    // the reason in *error.
    static bool decodeFile(const std::string& path, double streamAbove, Decoded& out, std::string* error = nullptr);
    static rt::Ref<Sound> fromDecoded(Decoded&& decoded, const std::string& path);

    // Reads Ogg Vorbis bytes held in memory into this empty sound (for sound
    // classes built on an embedded resource); false, with the sound left
    // empty, when they do not decode.
    bool loadCompressedDataFromByteArray(const uint8_t* data, size_t size, std::string* error = nullptr);

    // Reads an Ogg Vorbis file into this sound (a local path or a "file://"
    // address). The title and artist are available before onComplete; both
    // callbacks run from the audio queue, never inside load(). Other
    // addresses are refused with a trace and nothing is called.
    void load(const std::string& url, std::function<void()> onTags, std::function<void()> onComplete);

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    size_t frames() const { return frames_; }
    // Whether the sound plays from compressed data.
    bool streamed() const { return stream_ != nullptr; }
    // The decoded samples; empty for a streamed sound.
    const std::vector<int16_t>& samples() const;
    // Whole milliseconds (truncated); 0 until samples are there. A streamed
    // sound's comes from its headers.
    double length() const;
    // Song title and artist from the stream's comments, empty when absent.
    const std::string& title() const { return title_; }
    const std::string& artist() const { return artist_; }
    const std::string& name() const { return name_; }

    // Starts a channel at startTime (ms, clamped to the sound) with the
    // transform, looping over the region when one is given; null when no
    // output is open or every source is busy. A start at or past the end
    // gives a channel that completes at the next pump.
    rt::Ref<SoundChannel> play(double startTime, const SoundTransform* transform, const SoundLoop* loop = nullptr);

    // The OpenAL buffer for the current device (made on demand); 0 when
    // there is no device, nothing to upload or the sound is streamed.
    unsigned alBuffer();
    // Forgets the buffer; the device is going away.
    void dropBuffer();

    // What channels read: shared, so a filler thread may go on reading after
    // the sound is gone.
    const std::shared_ptr<const std::vector<int16_t>>& pcm() const { return pcm_; }
    const std::shared_ptr<const audio::detail::OggSource>& oggSource() const { return stream_; }

private:
    // Reads the headers, then decodes whole or keeps the source to stream.
    bool openOgg(const audio::detail::OggSource& source, std::string* error);
    static bool decodeOgg(const audio::detail::OggSource& source, double streamAbove, Decoded& out,
                          std::string* error);
    void adopt(Decoded&& decoded, const audio::detail::OggSource& source);
    void clear();

    std::shared_ptr<const std::vector<int16_t>> pcm_;
    std::shared_ptr<const audio::detail::OggSource> stream_;
    size_t frames_ = 0;
    int channels_ = 0;
    int sampleRate_ = 0;
    std::string title_, artist_, name_;
    unsigned buffer_ = 0;
    uint64_t bufferGeneration_ = 0;
};

} // namespace platform
