/*
 * Feeds queued sound sources with PCM, from decoded samples or an Ogg reader, one buffer at a
 * time. addStream registers a stream; topUp then takes back played buffers, reads the next frames,
 * wraps at the loop's end, queues the result and restarts a source that ran dry. With a real
 * device a worker thread repeats this, otherwise callers do. Each stream's fillMutex admits one
 * filler at a time and is taken before the shared stream mutex, which guards the list and the
 * queue state that channels read. endStream marks a stream dead, so a fill in progress drops out
 * at its next check.
 */
#include "platform/audio/Stream.h"

#include "platform/audio/AudioState.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

namespace platform::audio::detail {

namespace {

class PcmFrames final : public FrameSource {
public:
    PcmFrames(std::shared_ptr<const std::vector<int16_t>> pcm, int channels)
        : pcm_(std::move(pcm)), channels_(size_t(channels)), frames_(pcm_->size() / channels_) {}
    bool open(std::string*) override { return true; }
    size_t read(int16_t* out, size_t frames) override {
        // pos_ never exceeds frames_, as seek refuses anything beyond it, so the unsigned
        // difference cannot wrap. With 1000 frames and pos_ at 900, a request for 500 yields 100,
        // and the next one 0.
        const size_t n = size_t(std::min<uint64_t>(frames, frames_ - pos_));
        std::memcpy(out, pcm_->data() + pos_ * channels_, n * channels_ * sizeof(int16_t));
        pos_ += n;
        return n;
    }
    bool seek(uint64_t frame) override {
        // Seeking exactly to the end is allowed; the next read then returns 0.
        if (frame > frames_) return false;
        pos_ = frame;
        return true;
    }

private:
    // Members are initialised in declaration order, and frames_ is computed from pcm_ and
    // channels_, so these two must stay ahead of it.
    std::shared_ptr<const std::vector<int16_t>> pcm_;
    size_t channels_;
    uint64_t frames_;
    uint64_t pos_ = 0;
};

class OggFrames final : public FrameSource {
public:
    explicit OggFrames(std::shared_ptr<const OggSource> source) : source_(std::move(source)) {}
    bool open(std::string* error) override {
        std::string why;
        if (reader_.open(*source_, &why)) return true;
        *error = "Cannot stream sound \"" + source_->name + "\": " + why;
        return false;
    }
    size_t read(int16_t* out, size_t frames) override { return reader_.read(out, frames); }
    bool seek(uint64_t frame) override { return reader_.seek(frame); }
    std::string takeNote() override { return reader_.takeHoleNote(); }

private:
    std::shared_ptr<const OggSource> source_;
    OggReader reader_;
};

// The registered streams and the worker that fills them on a real device.
struct Filler {
    std::mutex mutex;
    std::vector<std::shared_ptr<Stream>> streams;
    std::thread worker;
    std::condition_variable wake;
    bool poked = false;
    bool stopping = false;

    // Destroying a thread that is still joinable would terminate the program, so it is joined
    // first.
    ~Filler() { stop(); }

    void stop() {
        {
            std::lock_guard lock(mutex);
            if (!worker.joinable()) return;
            stopping = true;
        }
        // The mutex is released by now: the worker must take it again to leave its wait, and
        // joining while holding it would deadlock.
        wake.notify_all();
        worker.join();
        // Cleared so that a later addStream can start a new worker.
        stopping = false;
    }

    void run() {
        using Steady = std::chrono::steady_clock;
        auto fromMs = [](double ms) {
            return Steady::time_point(std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double, std::milli>(ms)));
        };
        ClockProbe probe;
        probe.window.firstClock = state().openClock;
        double lookAt = steadyMs();
        // Buffers last about 93 ms each; filling every 10 ms keeps the queue
        // near full.
        auto fillAt = Steady::now();
        std::unique_lock lock(mutex);
        while (!stopping) {
            // While a stream plays, the device clock is looked at as mixer
            // updates come due: that is where positions get their lead.
            const bool looking = !streams.empty();
            const auto until = looking ? std::min(fillAt, fromMs(lookAt)) : fillAt;
            wake.wait_until(lock, until, [this] { return stopping || poked; });
            if (stopping) break;
            const bool fill = poked || Steady::now() >= fillAt;
            poked = false;
            // Filling takes this same non-recursive mutex, and decoding under it would hold up
            // channels reading their position.
            lock.unlock();
            if (looking && steadyMs() >= lookAt) lookAt = probeDeviceClock(probe);
            if (fill) {
                topUpAll();
                fillAt = Steady::now() + std::chrono::milliseconds(10);
            }
            lock.lock();
        }
        state().probedLead.store(std::numeric_limits<double>::quiet_NaN());
    }
};

Filler& filler() {
    // Built on first use; its destructor at exit joins a worker still running.
    static Filler f;
    return f;
}

ALenum formatOf(const Stream& st) { return st.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// Takes back the n oldest queued buffers, which have played.
void unqueue(Stream& st, size_t n) {
    for (; n > 0 && !st.queued.empty(); --n) {
        ALuint b = 0;
        // Clears any older error, so the check below sees only this call's result.
        alGetError();
        alSourceUnqueueBuffers(st.source, 1, &b);
        if (alGetError() != AL_NO_ERROR) return;
        st.idle.push_back(b);
        // The source's offset counts from its oldest queued buffer, so playedEnd must grow by what
        // leaves the queue. With buffers of 1000 frames and an offset of 1200, taking one back
        // gives 1000 + 200, the same position.
        st.playedEnd += st.queued.front();
        st.queued.pop_front();
    }
}

// Under the lock: frees the buffers the source is done with.
void reclaim(Stream& st) {
    ALint state = AL_INITIAL;
    alGetSourcei(st.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        ALint done = 0;
        alGetSourcei(st.source, AL_BUFFERS_PROCESSED, &done);
        unqueue(st, size_t(std::max(done, 0)));
    } else if (st.started) {
        // It ran dry: everything queued has played.
        unqueue(st, st.queued.size());
    }
}

// Under the lock, after a buffer was queued (or not): starts a source that
// is not playing. One that stopped before the newest buffer came has played
// all the others.
void play(Stream& st, bool justQueued) {
    if (st.queued.empty()) return;
    ALint state = AL_INITIAL;
    alGetSourcei(st.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return;
    // Playing a stopped source starts at the head of its queue, so buffers already heard must go
    // first. With three queued and the last just added, two are taken back and the new one plays.
    if (st.started) unqueue(st, st.queued.size() - (justQueued ? 1 : 0));
    if (st.queued.empty()) return;
    alSourcePlay(st.source);
    st.started = true;
    // Clock readings up to this moment say nothing about the new run; SoundChannel carries a
    // position on only from later ones.
    st.startClockMs = mixClockMs();
}

Piece makePiece(uint64_t at, uint64_t frame, size_t count, bool wrap, const int16_t* pcm, int channels) {
    Piece p;
    p.at = at;
    p.frame = frame;
    p.count = uint32_t(count);
    p.wrap = wrap;
    for (size_t b = 0, i = 0; b < count; b += kPeakBlock, i += 2) {
        const size_t e = std::min(count, b + kPeakBlock);
        int left = 0, right = 0;
        for (size_t f = b; f < e; ++f) {
            // Widening to int first lets -32768 become 32768, which still fits uint16_t. For mono
            // the right side reads the same sample as the left.
            left = std::max(left, std::abs(int(pcm[f * size_t(channels)])));
            right = std::max(right, std::abs(int(pcm[f * size_t(channels) + size_t(channels - 1)])));
        }
        p.peaks[i] = uint16_t(left);
        p.peaks[i + 1] = uint16_t(right);
    }
    return p;
}

} // namespace

std::unique_ptr<FrameSource> pcmFrames(std::shared_ptr<const std::vector<int16_t>> pcm, int channels) {
    return std::make_unique<PcmFrames>(std::move(pcm), channels);
}

std::unique_ptr<FrameSource> oggFrames(std::shared_ptr<const OggSource> source) {
    return std::make_unique<OggFrames>(std::move(source));
}

Stream::Stream(ALuint source, int channels, int rate, std::unique_ptr<FrameSource> frames, uint64_t startFrame,
               uint64_t endFrame)
    : source(source), channels(channels), rate(rate), endFrame(endFrame), frames(std::move(frames)),
      cursor(startFrame) {
    made.reserve(64);
    buffers.resize(kBuffers);
    alGetError();
    alGenBuffers(kBuffers, buffers.data());
    // An empty buffer list is how the caller learns that creation failed.
    if (alGetError() != AL_NO_ERROR) buffers.clear();
    idle = buffers;
}

Stream::~Stream() = default;

std::mutex& streamMutex() { return filler().mutex; }

void addStream(const std::shared_ptr<Stream>& stream) {
    Filler& f = filler();
    {
        std::lock_guard lock(f.mutex);
        f.streams.push_back(stream);
        // Set under the lock and tested by the worker's wait, so a wake-up sent before it sleeps
        // is not lost.
        f.poked = true;
    }
    if (state().output == Output::Device) {
        if (!f.worker.joinable()) f.worker = std::thread([&f] { f.run(); });
        f.wake.notify_all();
    }
}

void endStream(Stream& st) {
    Filler& f = filler();
    std::lock_guard lock(f.mutex);
    st.dead = true;
    // Order matters: OpenAL refuses to delete buffers still attached to a source, so it is stopped
    // and emptied first.
    alSourceStop(st.source);
    alSourcei(st.source, AL_BUFFER, 0);
    if (!st.buffers.empty()) alDeleteBuffers(ALsizei(st.buffers.size()), st.buffers.data());
    st.buffers.clear();
    st.idle.clear();
    st.queued.clear();
    auto it = std::find_if(f.streams.begin(), f.streams.end(), [&st](const auto& s) { return s.get() == &st; });
    if (it != f.streams.end()) f.streams.erase(it);
}

// Only the holder of fillMutex touches the reader, cursor and scratch space, so frames are decoded
// without the shared mutex. It returns when no buffer is idle, the stream is dead or its data has
// ended.
void topUp(Stream& st) {
    std::lock_guard fill(st.fillMutex);
    std::mutex& mutex = streamMutex();
    const size_t ch = size_t(st.channels);
    if (!st.opened) {
        {
            std::lock_guard lock(mutex);
            if (st.dead) return;
        }
        st.opened = true;
        std::string why;
        bool ok = st.frames->open(&why);
        if (ok && st.cursor > 0 && !st.frames->seek(st.cursor)) {
            // Past the data: the pass is over before it began.
            st.cursor = st.endFrame;
        }
        if (!ok) {
            std::lock_guard lock(mutex);
            st.eof = true;
            st.notes.push_back(std::move(why));
            return;
        }
    }
    st.scratch.resize(size_t(kBufferFrames) * ch);
    for (;;) {
        std::optional<StreamLoop> loop;
        uint64_t at = 0;
        {
            std::lock_guard lock(mutex);
            if (st.dead || st.eof) return;
            reclaim(st);
            if (st.idle.empty()) return;
            // Copied once per buffer: a loop changed during decoding takes effect from the next
            // buffer.
            loop = st.loop;
            at = st.queuedEnd;
        }
        std::vector<Piece>& made = st.made;
        made.clear();
        size_t got = 0;
        bool end = false;
        // Wraps in a row that found nothing to play: a loop over no data.
        int emptyWraps = 0;
        // One buffer can span a wrap. With a loop from 100 to 1100, the cursor at 900 and room for
        // 500 frames, it gets 200 frames up to 1100, then 300 from frame 100, as two pieces.
        while (got < kBufferFrames) {
            const uint64_t limit = loop ? loop->end : st.endFrame;
            if (st.cursor >= limit) {
                // Two wraps in a row without a frame are tolerated; the third attempt ends the
                // stream instead of spinning forever.
                if (!loop || emptyWraps > 1 || !st.frames->seek(loop->start)) {
                    end = true;
                    break;
                }
                ++emptyWraps;
                st.cursor = loop->start;
                // Kept until a read delivers frames, even into the next buffer, so the mark lands
                // on the first piece heard after the wrap.
                st.wrapNext = true;
                continue;
            }
            const size_t want = size_t(std::min<uint64_t>(kBufferFrames - got, limit - st.cursor));
            int16_t* out = st.scratch.data() + got * ch;
            const size_t n = st.frames->read(out, want);
            if (n > 0) {
                // A piece ties the channel's running timeline (at + got) to the sound's own frame
                // (cursor), so both must be taken before they advance.
                made.push_back(makePiece(at + got, st.cursor, n, st.wrapNext, out, st.channels));
                st.wrapNext = false;
                st.cursor += n;
                got += n;
                emptyWraps = 0;
            }
            // The data ends before the declared end: a pass ends there.
            if (n < want) st.cursor = limit;
        }
        {
            std::lock_guard lock(mutex);
            // The stream may have ended while decoding ran unlocked; its buffers are then deleted
            // and idle is empty.
            if (st.dead) return;
            if (std::string note = st.frames->takeNote(); !note.empty()) st.notes.push_back(std::move(note));
            bool queuedOne = false;
            if (got > 0) {
                const ALuint b = st.idle.back();
                alGetError();
                alBufferData(b, formatOf(st), st.scratch.data(), ALsizei(got * ch * sizeof(int16_t)), st.rate);
                alSourceQueueBuffers(st.source, 1, &b);
                queuedOne = alGetError() == AL_NO_ERROR;
                // The counts change only once OpenAL has accepted the buffer, which keeps queued
                // in step with the source's real queue.
                if (queuedOne) {
                    st.idle.pop_back();
                    st.queued.push_back(uint32_t(got));
                    st.queuedEnd += got;
                    for (const Piece& p : made) st.pieces.push_back(p);
                } else {
                    // The buffer stays idle and nothing more is queued; what the source already
                    // holds plays out.
                    end = true;
                }
            }
            if (end) st.eof = true;
            play(st, queuedOne);
        }
        if (end) return;
    }
}

void topUpAll() {
    Filler& f = filler();
    for (size_t i = 0;; ++i) {
        // The shared pointer keeps the stream alive during the fill, even if endStream removes it
        // from the list meanwhile.
        std::shared_ptr<Stream> s;
        {
            std::lock_guard lock(f.mutex);
            if (i >= f.streams.size()) return;
            s = f.streams[i];
        }
        topUp(*s);
    }
}

// Registered streams stay in the list.
void stopWorker() { filler().stop(); }

} // namespace platform::audio::detail
