#pragma once
// Shared by the audio files only: Ogg Vorbis read as interleaved 16-bit
// frames, from a file or from bytes in memory, for whole decodes and for
// streams alike.
//
// A stretch of damaged or missing pages (a "hole") is played as silence of
// the length it had, known from the next page's granule position, so what
// follows stays at the time the file gives it. The first hole of a reader is
// reported once in holeNote().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio::detail {

// Where the compressed data is: bytes shared by every reader of a sound, or
// a file opened by each reader.
struct OggSource {
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    std::string path;
    // Names the sound in traces.
    std::string name;
};

class OggReader {
public:
    OggReader();
    ~OggReader();
    OggReader(const OggReader&) = delete;
    OggReader& operator=(const OggReader&) = delete;

    // False, with the reason, when the data is not an Ogg Vorbis stream of
    // one or two channels at a usable rate.
    bool open(const OggSource& source, std::string* error);

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    // Frames the stream declares (from its last page); 0 when unknown.
    uint64_t declaredFrames() const { return declared_; }
    std::string comment(const char* key) const;

    // Up to `frames` frames at the cursor into out (frames × channels
    // samples); fewer only at the end of the data, or where a chained stream
    // changes format, which ends it.
    size_t read(int16_t* out, size_t frames);
    // Moves the cursor to a frame of the first link's timeline.
    bool seek(uint64_t frame);
    // True once the data turned out to be corrupt beyond holes.
    bool failed() const { return failed_; }
    // The trace text for the first hole met, then empty.
    std::string takeHoleNote();

    // The decoder and the data it reads (public for the read callbacks).
    struct Impl;

private:
    // Decodes one packet's worth into chunk_; false at the end.
    bool decodeChunk();

    std::unique_ptr<Impl> impl_;
    std::string name_;
    int channels_ = 0;
    int rate_ = 0;
    uint64_t declared_ = 0;
    // Frames given out since the last seek, counted from the stream's start.
    uint64_t at_ = 0;
    // Decoded frames waiting to go out (chunkPos_ frames already gone).
    std::vector<int16_t> chunk_;
    size_t chunkPos_ = 0;
    // Silence still owed for a hole.
    uint64_t silence_ = 0;
    // After a hole, frames are held back until a granule position says where
    // they belong.
    bool inHole_ = false;
    uint64_t holeAt_ = 0;
    std::vector<int16_t> held_;
    // Frames held before the hole's length is given up on (from the
    // stream's long block size).
    uint64_t heldLimit_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    bool noted_ = false;
    std::string note_;
};

} // namespace platform::audio::detail
