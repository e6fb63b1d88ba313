#include "platform/audio/SoundChannel.h"

#include "platform/app/Clock.h"
#include "platform/audio/AudioState.h"
#include "platform/audio/Sound.h"
#include "platform/audio/Stream.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kSixthPi = kHalfPi / 3;
// Without a device clock: how fast the position runs on between offsets,
// against the clock; sound devices drift from the system clock by well
// under 0.05 %.
constexpr double kClockSlack = 0.9995;
// How far past the last mixer update the position runs on; a mixer further
// behind than that has stopped (a lost device), and so has the sound.
constexpr double kMaxAheadMs = 250;
// Loop regions shorter than this are not looped by the channel: each pass
// would be a sliver of a buffer.
constexpr double kMinLoopMs = 10;

// What the device is given: no negative gain, and a pan inside the speakers.
double heardVolume(const SoundTransform& t) { return t.volume > 0 ? t.volume : 0.0; }
double heardPan(const SoundTransform& t) { return std::isnan(t.pan) ? 0.0 : std::clamp(t.pan, -1.0, 1.0); }
} // namespace

using audio::detail::Piece;
using audio::detail::Stream;
using audio::detail::StreamLoop;

struct SoundChannel::Reading {
    // Frames of the channel's timeline played as of the offset.
    double played = 0;
    // The device clock of that offset (ms), -1 when unknown.
    double clockMs = -1;
    // Frames the timeline can reach: the data there is.
    double limit = 0;
    bool running = false;
    // The device clock when the source (re)started or its rate changed.
    double since = -1;
};

rt::Ref<SoundChannel> Sound::play(double startTime, const SoundTransform* transform, const SoundLoop* loop) {
    if (!audio::detail::ensureOpen()) return nullptr;
    if (!(startTime > 0)) startTime = 0;
    const double startFrame = std::floor(startTime * sampleRate_ / 1000.0);
    auto ch = rt::make<SoundChannel>(rt::Ref<Sound>(this), startTime);
    if (transform) ch->transform_ = *transform;
    if (loop) ch->loop_ = *loop;
    if (frames_ == 0 || startFrame >= static_cast<double>(frames_)) {
        // Nothing left to play: the end is reported at the next pump.
        ch->finish();
        return ch;
    }
    if (!ch->start(startFrame)) return nullptr;
    return ch;
}

SoundChannel::SoundChannel(rt::Ref<Sound> sound, double startMs) : sound_(std::move(sound)) {
    endMs_ = sound_->length();
    startMs_ = lastMs_ = std::min(startMs, endMs_);
}

SoundChannel::~SoundChannel() { freeSource(); }

std::optional<StreamLoop> SoundChannel::loopFrames() const {
    if (!loop_) return std::nullopt;
    const double rate = sound_->sampleRate();
    const auto total = static_cast<double>(sound_->frames());
    const double start = std::max(0.0, std::floor(loop_->startMs * rate / 1000.0));
    // Frames before the end frame are all before endMs, so the position
    // never reads as past the end time while the channel loops.
    double end = total;
    if (loop_->endMs * rate / 1000.0 < total) end = std::floor(loop_->endMs * rate / 1000.0);
    if (!(end - start >= kMinLoopMs * rate / 1000.0)) return std::nullopt;
    return StreamLoop{static_cast<uint64_t>(start), static_cast<uint64_t>(end)};
}

bool SoundChannel::start(double startFrame) {
    startFrame_ = frame_ = startFrame;
    // The position runs from the call, the moment the game asked for it.
    follow_.restart(clock().now());
    follow_.slewOnly = audio::detail::state().slewOnly;
    anchorAt_ = -1;
    wrapped_ = false;
    wrapsToReport_ = 0;
    if (sound_->streamed() || loopFrames()) return startQueued(startFrame);
    const ALuint buffer = sound_->alBuffer();
    if (!buffer) return false;
    const ALuint src = audio::detail::takeSource();
    if (!src) return false;
    source_ = src;
    generation_ = audio::detail::state().generation;
    alSourcei(src, AL_BUFFER, ALint(buffer));
    alSourcei(src, AL_LOOPING, AL_FALSE);
    alSourcef(src, AL_PITCH, static_cast<ALfloat>(pitch_));
    alSourcef(src, AL_MAX_GAIN, 16.0f);
    applyTransform();
    alSourcei(src, AL_SAMPLE_OFFSET, ALint(startFrame));
    alSourcePlay(src);
    rateSince_ = audio::detail::mixClockMs();
    audio::detail::state().playing.push_back(rt::Ref<SoundChannel>(this));
    return true;
}

bool SoundChannel::startQueued(double startFrame) {
    const ALuint src = audio::detail::takeSource();
    if (!src) return false;
    std::unique_ptr<audio::detail::FrameSource> frames =
        sound_->streamed() ? audio::detail::oggFrames(sound_->oggSource())
                           : audio::detail::pcmFrames(sound_->pcm(), sound_->channels());
    auto stream = std::make_shared<Stream>(src, sound_->channels(), sound_->sampleRate(), std::move(frames),
                                           static_cast<uint64_t>(startFrame), sound_->frames());
    if (stream->buffers.empty()) {
        audio::detail::giveSource(src);
        return false;
    }
    source_ = src;
    generation_ = audio::detail::state().generation;
    alSourcei(src, AL_BUFFER, 0);
    alSourcei(src, AL_LOOPING, AL_FALSE);
    alSourcef(src, AL_PITCH, static_cast<ALfloat>(pitch_));
    alSourcef(src, AL_MAX_GAIN, 16.0f);
    applyTransform();
    stream->loop = loopFrames();
    loops_ = stream->loop.has_value();
    stream_ = stream;
    rateSince_ = -1;
    audio::detail::addStream(stream);
    audio::detail::state().playing.push_back(rt::Ref<SoundChannel>(this));
    // Decoded frames cost a copy, not a decode: they go out at once, as a
    // sound that does not loop does.
    if (!sound_->streamed()) audio::detail::topUp(*stream);
    return true;
}

SoundChannel::Reading SoundChannel::read() {
    const audio::detail::State& s = audio::detail::state();
    Reading r;
    double offset = 0;
    auto readOffset = [&] {
        if (s.deviceClock) {
            ALint64SOFT v[2] = {0, 0};
            s.getSourcei64v(source_, AL_SAMPLE_OFFSET_CLOCK_SOFT, v);
            offset = static_cast<double>(v[0]) / 4294967296.0;
            r.clockMs = static_cast<double>(v[1]) / 1e6;
        } else if (s.latency) {
            ALint64SOFT v[2] = {0, 0};
            s.getSourcei64v(source_, AL_SAMPLE_OFFSET_LATENCY_SOFT, v);
            offset = static_cast<double>(v[0]) / 4294967296.0;
        } else {
            ALint o = 0;
            alGetSourcei(source_, AL_SAMPLE_OFFSET, &o);
            offset = o;
        }
    };
    // The offset first: a source that stops after it was read was still
    // playing at that offset, while one read after stopping reads 0.
    ALint state = AL_STOPPED;
    if (!stream_) {
        readOffset();
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        r.limit = static_cast<double>(sound_->frames()) - startFrame_;
        r.running = state == AL_PLAYING;
        r.played = r.running ? std::max(0.0, offset - startFrame_) : state == AL_STOPPED ? r.limit : 0.0;
        r.since = rateSince_;
        return r;
    }
    std::lock_guard lock(audio::detail::streamMutex());
    readOffset();
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    const Stream& st = *stream_;
    r.limit = static_cast<double>(st.queuedEnd);
    r.running = state == AL_PLAYING;
    // A queued source that is not playing has played all it was given (or
    // has not started).
    r.played = r.running ? std::min(static_cast<double>(st.playedEnd) + offset, r.limit) : st.started ? r.limit : 0.0;
    r.since = std::max(rateSince_, st.startClockMs);
    return r;
}

void SoundChannel::advance(const Reading& r) {
    const audio::detail::State& s = audio::detail::state();
    const double now = clock().now();
    const double perMs = pitch_ * sound_->sampleRate() / 1000.0;
    if (s.output == audio::Output::Loopback || !r.running) {
        // The loopback device mixes only when told, so its offset is exact;
        // and a source that is not playing does not run on.
        follow_.take(r.played, now, r.limit);
        anchorAt_ = -1;
    } else if (s.deviceClock && r.clockMs >= 0) {
        // Where the device is: the offset plus the device time since it was
        // mixed, at this rate. The report is carried on from the device
        // time it was mixed at, not from when it was read, so a report read
        // late says as much as one read at once. Nothing mixed at this
        // rate yet: the position runs on from the start.
        double device = std::nan("");
        if (r.clockMs > r.since) {
            const double ahead = std::clamp(audio::detail::deviceNowMs(now) - r.clockMs, 0.0, kMaxAheadMs);
            device = r.played + ahead * perMs;
        }
        follow_.follow(device, now, perMs, r.limit);
    } else {
        // An offset read at time t means the sound has played at least that
        // far plus the time since t, so the best such bound is carried from
        // reading to reading, a little slow so a slower device clock cannot
        // push it ahead of the sound, and at most a mixer period past the
        // offset.
        double at = r.played;
        if (anchorAt_ >= 0) at = std::max(at, anchor_ + std::max(0.0, now - anchorAt_) * perMs * kClockSlack);
        at = std::min(at, r.played + s.periodMs * perMs);
        anchor_ = at;
        anchorAt_ = now;
        follow_.take(at, now, r.limit);
    }
}

double SoundChannel::frameAt() {
    const double played = follow_.played;
    if (!stream_) return frame_ = startFrame_ + played;
    std::lock_guard lock(audio::detail::streamMutex());
    auto& pieces = stream_->pieces;
    // Pieces behind the position are dropped: it never goes back to them.
    while (!pieces.empty()) {
        Piece& p = pieces.front();
        const auto at = static_cast<double>(p.at);
        if (played < at) break;
        if (p.wrap) {
            p.wrap = false;
            wrapped_ = true;
            ++wrapsToReport_;
        }
        if (played < at + p.count) return frame_ = static_cast<double>(p.frame) + (played - at);
        frame_ = static_cast<double>(p.frame + p.count);
        pieces.pop_front();
    }
    return frame_;
}

double SoundChannel::position() {
    if (!source_) return lastMs_;
    advance(read());
    double ms = frameAt() * 1000.0 / sound_->sampleRate();
    // The start frame is rounded down; until the first wrap the reading
    // starts at the exact start time.
    if (!wrapped_) ms = std::max(ms, startMs_);
    lastMs_ = std::min(ms, endMs_);
    return lastMs_;
}

SoundChannel::DeviceReading SoundChannel::deviceReading() {
    if (!source_) return {};
    const Reading r = read();
    return {r.played * 1000.0 / sound_->sampleRate(), r.clockMs};
}

void SoundChannel::stop() {
    if (source_) position();
    stopped_ = true;
    freeSource();
}

void SoundChannel::freeSource() {
    if (!source_) return;
    audio::detail::State& s = audio::detail::state();
    if (generation_ == s.generation && s.output != audio::Output::Closed) {
        if (stream_) audio::detail::endStream(*stream_);
        audio::detail::giveSource(source_);
        auto it = std::find_if(s.playing.begin(), s.playing.end(), [this](const auto& c) { return c.get() == this; });
        if (it != s.playing.end()) s.playing.erase(it);
    }
    stream_.reset();
    source_ = 0;
}

bool SoundChannel::stoppedByItself() {
    if (!stream_) {
        ALint st = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &st);
        return st == AL_STOPPED;
    }
    std::lock_guard lock(audio::detail::streamMutex());
    const Stream& st = *stream_;
    if (!st.eof) return false;
    if (!st.started) return st.queued.empty();
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state != AL_PLAYING;
}

void SoundChannel::reportWraps() {
    if (!stream_) return;
    std::vector<std::string> notes;
    {
        std::lock_guard lock(audio::detail::streamMutex());
        notes.swap(stream_->notes);
    }
    for (const std::string& note : notes) PX_TRACE(note);
    position();
    rt::Ref<SoundChannel> self(this);
    for (; wrapsToReport_ > 0; --wrapsToReport_) {
        audio::post([self] {
            if (self->stopped_ || !self->onLoop) return;
            auto wrapped = self->onLoop;
            wrapped();
        });
    }
}

void SoundChannel::finish() {
    lastMs_ = endMs_;
    freeSource();
    rt::Ref<SoundChannel> self(this);
    audio::post([self] {
        if (self->stopped_ || !self->onComplete) return;
        auto done = self->onComplete;
        done();
    });
}

bool SoundChannel::setLoop(const SoundLoop* loop) {
    std::optional<SoundLoop> wanted;
    if (loop) wanted = *loop;
    if (wanted == loop_) return loops_;
    loop_ = wanted;
    if (!stream_) return loops_ = false;
    const std::optional<StreamLoop> frames = loopFrames();
    {
        std::lock_guard lock(audio::detail::streamMutex());
        stream_->loop = frames;
        // A pass that had queued its last frames goes on into the loop.
        if (frames) stream_->eof = false;
    }
    return loops_ = frames.has_value();
}

void SoundChannel::setTransform(const SoundTransform& transform) {
    // Sounds hand their transform over every frame; the device hears only
    // changes (each costs an update of every source's properties).
    if (transform.volume == transform_.volume && transform.pan == transform_.pan) return;
    transform_ = transform;
    applyTransform();
}

void SoundChannel::applyTransform() {
    if (!source_) return;
    const audio::detail::State& s = audio::detail::state();
    const double volume = heardVolume(transform_);
    const double pan = heardPan(transform_);
    if (s.deferred) s.deferUpdates();
    alSourcef(source_, AL_GAIN, static_cast<ALfloat>(volume));
    if (sound_->channels() == 2 && s.stereoAngles) {
        // Both speakers' angles swing towards the panned side; at ±1 both sit
        // on that side.
        const double left = kSixthPi - pan * (pan > 0 ? 4 * kSixthPi : 2 * kSixthPi);
        const double right = -kSixthPi - pan * (pan > 0 ? 2 * kSixthPi : 4 * kSixthPi);
        const ALfloat angles[2] = {static_cast<ALfloat>(left), static_cast<ALfloat>(right)};
        alSourcefv(source_, AL_STEREO_ANGLES, angles);
    } else {
        const double a = pan * kHalfPi;
        alSource3f(source_, AL_POSITION, static_cast<ALfloat>(std::sin(a)), 0.0f, static_cast<ALfloat>(-std::cos(a)));
    }
    if (s.deferred) s.processUpdates();
}

void SoundChannel::setPitch(double pitch) {
    if (!(pitch > 0) || !std::isfinite(pitch)) return;
    if (source_) {
        // Read at the old rate; from here the position runs on at the new,
        // and offsets mixed before the change no longer count.
        position();
        alSourcef(source_, AL_PITCH, static_cast<ALfloat>(pitch));
        rateSince_ = audio::detail::mixClockMs();
        follow_.rateChanged();
    }
    pitch_ = pitch;
}

double SoundChannel::peak(int side) {
    if (!source_) return 0;
    // Both sides in one pass, once per block of frames the cursor enters;
    // the other side's read and the reads within the block reuse it.
    constexpr size_t kBlock = audio::detail::kPeakBlock;
    const size_t cursor = static_cast<size_t>(stream_ ? follow_.played : frame_) / kBlock;
    if (cursor != peakFrame_) {
        const size_t window = static_cast<size_t>(sound_->sampleRate() / 50 + 1);
        int left = 0, right = 0;
        if (!sound_->streamed()) {
            const size_t frames = sound_->frames();
            const size_t start = static_cast<size_t>(frame_) / kBlock * kBlock;
            const size_t end = std::min(frames, start + window);
            const int16_t* pcm = sound_->samples().data();
            const bool stereo = sound_->channels() == 2;
            for (size_t f = start; f < end; ++f) {
                left = std::max(left, std::abs(int(pcm[stereo ? f * 2 : f])));
                right = std::max(right, std::abs(int(pcm[stereo ? f * 2 + 1 : f])));
            }
        } else {
            // Streamed frames are gone once queued; their levels were kept
            // per block.
            std::lock_guard lock(audio::detail::streamMutex());
            const auto from = static_cast<double>(cursor * kBlock), to = from + static_cast<double>(window);
            for (size_t i = 0; i < stream_->pieces.size(); ++i) {
                const Piece& p = stream_->pieces[i];
                const auto at = static_cast<double>(p.at);
                if (at >= to) break;
                if (at + p.count <= from) continue;
                const size_t first = from > at ? static_cast<size_t>(from - at) / kBlock : 0;
                const size_t blocks = (p.count + kBlock - 1) / kBlock;
                const size_t last = std::min(blocks, static_cast<size_t>(std::ceil((to - at) / double(kBlock))));
                for (size_t b = first; b < last; ++b) {
                    left = std::max(left, int(p.peaks[b * 2]));
                    right = std::max(right, int(p.peaks[b * 2 + 1]));
                }
            }
        }
        peakFrame_ = cursor;
        rawPeaks_[0] = left / 32768.0;
        rawPeaks_[1] = right / 32768.0;
    }
    const double pan = heardPan(transform_);
    const double balance = side == 0 ? (pan > 0 ? 1 - pan : 1.0) : (pan < 0 ? 1 + pan : 1.0);
    return rawPeaks_[side] * heardVolume(transform_) * balance;
}

} // namespace platform
