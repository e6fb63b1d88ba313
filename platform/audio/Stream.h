#pragma once
// Shared by the audio files only: channels that play from a queue of
// buffers (streamed sounds, and loops, which wrap inside the queued data so
// no silence falls between passes), and the filler that keeps those queues
// full.
//
// On a real device a worker thread fills the queues, so decoding never runs
// on the main thread and a stalled frame does not starve the output. The
// loopback and silent outputs mix on the main thread, which fills the queues
// itself right before it mixes, so what they play does not depend on thread
// timing.
//
// Threads: the fields under "streamMutex" are shared; a filler holds the
// stream's fillMutex while it decodes (outside streamMutex, which it takes
// only to touch OpenAL and the shared fields). Lock order: fillMutex, then
// streamMutex.
#include "platform/audio/OggReader.h"

#include <AL/al.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::audio::detail {

// One queued buffer holds this many frames (about 93 ms at 44.1 kHz); a
// stream owns kBuffers of them, so about half a second is queued.
constexpr uint32_t kBufferFrames = 4096;
constexpr int kBuffers = 6;
// Level meters of streamed frames are kept per block of this many frames.
constexpr uint32_t kPeakBlock = 256;

// Where a stream's frames come from. Used by one filler at a time.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Opens files and the like; false, with the reason, when it cannot.
    virtual bool open(std::string* error) = 0;
    // Up to `frames` frames at the cursor; fewer only at the end of the data.
    virtual size_t read(int16_t* out, size_t frames) = 0;
    virtual bool seek(uint64_t frame) = 0;
    // A problem met while reading, to be traced; empty when none.
    virtual std::string takeNote() { return {}; }
};

std::unique_ptr<FrameSource> pcmFrames(std::shared_ptr<const std::vector<int16_t>> pcm, int channels);
std::unique_ptr<FrameSource> oggFrames(std::shared_ptr<const OggSource> source);

// Consecutive frames of the sound at a place of the stream's own timeline
// (frames handed to the source since it started).
struct Piece {
    uint64_t at = 0;
    uint64_t frame = 0;
    uint32_t count = 0;
    // The piece starts a new pass of the loop.
    bool wrap = false;
    // Left and right peak (0..32768) of each kPeakBlock frames.
    std::array<uint16_t, 2 * kBufferFrames / kPeakBlock> peaks{};
};

// First in, first out, with a capacity fixed when made: a playing stream
// allocates nothing. Pushing onto a full ring drops the oldest item.
template <class T>
class Ring {
public:
    explicit Ring(size_t capacity) : items_(capacity) {}
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // From the oldest.
    T& operator[](size_t i) { return items_[(head_ + i) % items_.size()]; }
    const T& operator[](size_t i) const { return items_[(head_ + i) % items_.size()]; }
    T& front() { return (*this)[0]; }
    void push_back(const T& item) {
        if (count_ == items_.size()) pop_front();
        (*this)[count_++] = item;
    }
    void pop_front() {
        head_ = (head_ + 1) % items_.size();
        --count_;
    }
    void clear() { head_ = count_ = 0; }

private:
    std::vector<T> items_;
    size_t head_ = 0;
    size_t count_ = 0;
};

// Loop region in frames of the sound, end excluded.
struct StreamLoop {
    uint64_t start = 0;
    uint64_t end = 0;
    bool operator==(const StreamLoop&) const = default;
};

struct Stream {
    // Makes the buffers; call with the context current.
    Stream(ALuint source, int channels, int rate, std::unique_ptr<FrameSource> frames, uint64_t startFrame,
           uint64_t endFrame);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    const ALuint source;
    const int channels;
    const int rate;
    // Where a pass without a loop ends.
    const uint64_t endFrame;

    // The filler's.
    std::mutex fillMutex;
    std::unique_ptr<FrameSource> frames;
    bool opened = false;
    bool wrapNext = false;
    uint64_t cursor;
    std::vector<int16_t> scratch;
    // The pieces of the buffer being filled.
    std::vector<Piece> made;

    // Under streamMutex().
    std::vector<ALuint> buffers;
    std::vector<ALuint> idle;
    // Frames of each queued buffer, oldest first.
    Ring<uint32_t> queued{kBuffers};
    // Queued pieces not yet passed by the channel's position, oldest first
    // (a buffer holds several where short loops wrap inside it).
    Ring<Piece> pieces{kBuffers * 24};
    // Timeline frames handed to the source, and those of buffers taken back
    // (the source's sample offset counts from there).
    uint64_t queuedEnd = 0;
    uint64_t playedEnd = 0;
    std::optional<StreamLoop> loop;
    // The last frames are queued.
    bool eof = false;
    bool started = false;
    // The device clock (ms) when the source last started playing, -1 before.
    double startClockMs = -1;
    bool dead = false;
    // Traces for the main thread.
    std::vector<std::string> notes;
};

std::mutex& streamMutex();
// Hands the stream to the filler.
void addStream(const std::shared_ptr<Stream>& stream);
// Stops the source, takes its buffers back and forgets the stream; the
// source stays with the caller. Main thread.
void endStream(Stream& stream);
// Fills the stream's free buffers and starts its source (again, after it ran
// dry). Returns when the queue is full or the data ends.
void topUp(Stream& stream);
// topUp of every stream, on this thread.
void topUpAll();
// Lets the worker go; the next stream on a real device starts it again.
void stopWorker();

} // namespace platform::audio::detail
