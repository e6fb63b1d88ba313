#include "platform/audio/SoundChannel.h"

#include "platform/app/Clock.h"
#include "platform/audio/AudioState.h"
#include "platform/audio/Sound.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kSixthPi = kHalfPi / 3;
// How fast the position runs on between offsets, against the clock: sound
// devices drift from the system clock by well under 0.05 %.
constexpr double kClockSlack = 0.9995;

// What the device is given: no negative gain, and a pan inside the speakers.
double heardVolume(const SoundTransform& t) { return t.volume > 0 ? t.volume : 0.0; }
double heardPan(const SoundTransform& t) { return std::isnan(t.pan) ? 0.0 : std::clamp(t.pan, -1.0, 1.0); }
} // namespace

rt::Ref<SoundChannel> Sound::play(double startTime, const SoundTransform* transform) {
    if (!audio::detail::ensureOpen()) return nullptr;
    if (!(startTime > 0)) startTime = 0;
    const double startFrame = std::floor(startTime * sampleRate_ / 1000.0);
    auto ch = rt::make<SoundChannel>(rt::Ref<Sound>(this), startTime);
    if (transform) ch->transform_ = *transform;
    if (samples_.empty() || startFrame >= static_cast<double>(frames())) {
        // Nothing left to play: the end is reported at the next pump.
        ch->finish();
        return ch;
    }
    if (!ch->start(startFrame)) return nullptr;
    return ch;
}

bool SoundChannel::start(double startFrame) {
    const ALuint buffer = sound_->alBuffer();
    if (!buffer) return false;
    const ALuint src = audio::detail::takeSource();
    if (!src) return false;
    source_ = src;
    generation_ = audio::detail::state().generation;
    anchorAt_ = -1;
    alSourcei(src, AL_BUFFER, ALint(buffer));
    alSourcei(src, AL_LOOPING, AL_FALSE);
    alSourcef(src, AL_PITCH, static_cast<ALfloat>(pitch_));
    alSourcef(src, AL_MAX_GAIN, 16.0f);
    applyTransform();
    alSourcei(src, AL_SAMPLE_OFFSET, ALint(startFrame));
    alSourcePlay(src);
    audio::detail::state().playing.push_back(rt::Ref<SoundChannel>(this));
    return true;
}

SoundChannel::SoundChannel(rt::Ref<Sound> sound, double startMs) : sound_(std::move(sound)) {
    endMs_ = sound_->length();
    lastMs_ = std::min(startMs, endMs_);
}

SoundChannel::~SoundChannel() { freeSource(); }

double SoundChannel::cursorFrames() {
    const audio::detail::State& s = audio::detail::state();
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) return static_cast<double>(sound_->frames());
    if (s.latency) {
        ALint64SOFT v[2] = {0, 0};
        s.getSourcei64v(source_, AL_SAMPLE_OFFSET_LATENCY_SOFT, v);
        return static_cast<double>(v[0]) / 4294967296.0;
    }
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    return offset;
}

double SoundChannel::position() {
    if (!source_) return lastMs_;
    const double raw = cursorFrames() * 1000.0 / sound_->sampleRate();
    const double now = clock().now();
    // The offset only moves once per mixer period, and a frame sees each
    // new offset at a different phase of that period. An offset read at
    // time t means the sound has played at least that far plus the time
    // since t, so the best such bound is carried from reading to reading.
    // It runs a little slow, so a device clock slightly slower than ours
    // cannot push it ahead of the sound; the next fresh offset catches it up.
    double at = raw;
    if (anchorAt_ >= 0) at = std::max(at, anchorMs_ + std::max(0.0, now - anchorAt_) * pitch_ * kClockSlack);
    at = std::min(at, raw + audio::detail::state().periodMs * pitch_);
    anchorMs_ = at;
    anchorAt_ = now;
    lastMs_ = std::max(lastMs_, std::min(at, endMs_));
    return lastMs_;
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
        audio::detail::giveSource(source_);
        auto it = std::find_if(s.playing.begin(), s.playing.end(), [this](const auto& c) { return c.get() == this; });
        if (it != s.playing.end()) s.playing.erase(it);
    }
    source_ = 0;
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

void SoundChannel::setTransform(const SoundTransform& transform) {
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
        // Read at the old rate; from here the position runs on at the new.
        position();
        alSourcef(source_, AL_PITCH, static_cast<ALfloat>(pitch));
    }
    pitch_ = pitch;
}

double SoundChannel::peak(int side) {
    if (!source_) return 0;
    const size_t frames = sound_->frames();
    const size_t start = static_cast<size_t>(cursorFrames());
    if (start >= frames) return 0;
    // Both sides in one pass; the other side's read reuses it.
    if (start != peakFrame_) {
        const size_t end = std::min(frames, start + static_cast<size_t>(sound_->sampleRate() / 50 + 1));
        const int16_t* pcm = sound_->samples().data();
        int left = 0, right = 0;
        if (sound_->channels() == 2) {
            for (size_t f = start; f < end; ++f) {
                left = std::max(left, std::abs(int(pcm[f * 2])));
                right = std::max(right, std::abs(int(pcm[f * 2 + 1])));
            }
        } else {
            for (size_t f = start; f < end; ++f) left = std::max(left, std::abs(int(pcm[f])));
            right = left;
        }
        peakFrame_ = start;
        rawPeaks_[0] = left / 32768.0;
        rawPeaks_[1] = right / 32768.0;
    }
    const double pan = heardPan(transform_);
    const double balance = side == 0 ? (pan > 0 ? 1 - pan : 1.0) : (pan < 0 ? 1 + pan : 1.0);
    return rawPeaks_[side] * heardVolume(transform_) * balance;
}

} // namespace platform
