#include "platform/app/Clock.h"
#include "platform/audio/AudioState.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/Stream.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace platform {

// The device's side of a channel: releasing and finishing happen here.
struct ChannelAccess {
    static void freeSource(SoundChannel& c) { c.freeSource(); }
    static bool stoppedByItself(SoundChannel& c) { return c.stoppedByItself(); }
    static void finish(SoundChannel& c) { c.finish(); }
    static void reportWraps(SoundChannel& c) { c.reportWraps(); }
    // Where the channel was last heard, in frames of its sound.
    static double lastFrame(const SoundChannel& c) { return c.lastMs_ * c.sound_->sampleRate() / 1000.0; }
    static bool start(SoundChannel& c, double frame) { return c.start(frame); }
};

namespace audio {

namespace detail {

// Never destroyed: sounds held by statics (the game's sound front end) are
// released after every function-local static has gone at exit, and each
// gives its source back to this state as it goes.
State& state() {
    static State* s = new State();
    return *s;
}

ALuint takeSource() {
    State& s = state();
    if (s.freeSources.empty()) return 0;
    ALuint src = s.freeSources.back();
    s.freeSources.pop_back();
    return src;
}

void giveSource(ALuint source) {
    State& s = state();
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    s.freeSources.push_back(source);
}

double mixClockMs() {
    const State& s = state();
    if (!s.getInteger64v || !s.device) return -1;
    ALCint64SOFT ns = 0;
    s.getInteger64v(s.device, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
    return static_cast<double>(ns) / 1e6;
}

double LeadWindow::take(double seen, double t) {
    // Slices keep bounds carried back to time zero at the drift allowed, so
    // the best of them, carried forward to t, is the best bound now.
    const double carried = seen + kDriftPerMs * t;
    const auto slice = static_cast<int64_t>(std::floor(t / kSliceMs));
    constexpr int64_t n = kSlices;
    auto at = [&](int64_t k) -> double& { return slices[((k % n) + n) % n]; };
    const bool restart = sliceAt < 0 || slice < sliceAt || seen < best - kResetMs || slice - sliceAt >= n;
    if (restart) {
        std::fill(std::begin(slices), std::end(slices), carried);
    } else {
        // Slices that went by without a reading take this one: older
        // readings leave the window with them.
        for (int64_t k = sliceAt + 1; k <= slice; ++k) at(k) = carried;
    }
    double& mine = at(slice);
    mine = std::max(mine, carried);
    sliceAt = slice;
    best = *std::max_element(std::begin(slices), std::end(slices)) - kDriftPerMs * t;
    return best;
}

void LeadWindow::see(double c, double t) {
    if (std::isnan(firstClock)) firstClock = c;
    if (c != firstClock) take(c - t, t);
}

double steadyMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {
// Our clock is mapped onto the steady clock from a pair of steady readings
// this close around it, and the mapping holds while looks agree this well.
constexpr double kBracketMs = 0.05;
constexpr double kAgreeMs = 0.25;
// The worker looks from a little before the next mixer update is due
// (so a lead that is still short can grow) until a little after, at this
// pace; an update mixed later than that is left to the next one.
constexpr double kProbeEarlyMs = 0.75;
constexpr double kProbeLateMs = 1.5;
constexpr double kProbeEveryMs = 0.25;
// Until the update length is known, and for clocks that move in steps too
// small to be mixer updates, the worker looks at this pace.
constexpr double kProbeBlindMs = 1;
constexpr double kMinStepMs = 0.5;
} // namespace

double deviceNowMs(double now) {
    State& s = state();
    // The main thread reads a couple of times a frame, at whatever phase of
    // the mixer's period, so its own bound falls short by a fraction of a
    // millisecond; the worker's, taken as updates come due, by much less.
    // The reading is stamped after it is taken, not at the caller's `now`:
    // an update mixed in between would read as a lead that is too long.
    const double mixed = mixClockMs();
    const double seenAt = clock().now();
    s.leadWindow.see(mixed, seenAt);
    double lead = s.leadWindow.known() ? s.leadWindow.best : -std::numeric_limits<double>::infinity();
    const double probed = s.probedLead.load(std::memory_order_relaxed);
    if (!std::isnan(probed)) {
        const double before = steadyMs();
        const double ours = clock().now();
        const double after = steadyMs();
        if (after - before <= kBracketMs) {
            const double offset = (before + after) / 2 - ours;
            s.steadyAgrees = std::abs(offset - s.steadyOffset) <= kAgreeMs;
            if (!s.steadyAgrees) s.steadyOffset = offset;
        }
        if (s.steadyAgrees) lead = std::max(lead, probed + s.steadyOffset);
    }
    // Nothing bounds it yet (no update was mixed since the device opened):
    // no report needs it either.
    if (std::isfinite(lead)) s.clockLead = lead;
    lead = s.clockLead;
    return now + lead;
}

double ClockProbe::look(double c, double t) {
    window.see(c, t);
    const double lead = window.best;
    if (c < lastClock) {
        step = 0; // the clock was reset: the update length is learnt again
    } else if (c > lastClock && lastClock >= 0) {
        step = step > 0 ? std::min(step, c - lastClock) : c - lastClock;
    }
    lastClock = c;
    if (!(step >= kMinStepMs)) return t + kProbeBlindMs;
    // When the next update is due by the steady clock.
    const double due = c + step - lead;
    // Each update's looks start at another phase of their pace, so over a
    // window some fall just after an update is mixed, wherever that is.
    const double early = kProbeEarlyMs + phase * kProbeEveryMs;
    if (t < due - early) {
        phase = std::fmod(phase + 0.6180339887, 1.0);
        return due - early;
    }
    const double late = t - due;
    if (late < kProbeLateMs) return t + kProbeEveryMs;
    // Mixed late, or more than one update went by unseen: the first update
    // whose looks are not over yet.
    const double skip = std::floor((late - kProbeLateMs) / step) + 1;
    return std::max(t + kProbeEveryMs, due + skip * step - early);
}

double probeDeviceClock(ClockProbe& probe) {
    // Stamped after the reading: the update it shows was mixed by then.
    const double c = mixClockMs();
    const double t = steadyMs();
    if (c < 0) return t + 100;
    const double next = probe.look(c, t);
    state().probedLead.store(probe.window.known() ? probe.window.best : std::numeric_limits<double>::quiet_NaN(),
                             std::memory_order_relaxed);
    return next;
}

// Mixes on this thread, keeping the queues of streamed and looping channels
// ahead of the mixer: the loopback and silent outputs have no other filler.
void mix(float* out, int frames) {
    State& s = state();
    // A chunk never uses up what a full queue holds, even at a high pitch.
    constexpr int kChunk = 1024;
    while (frames > 0) {
        const int n = std::min(frames, kChunk);
        topUpAll();
        s.renderSamples(s.device, out, n);
        out += size_t(n) * 2;
        frames -= n;
    }
}

namespace {

template <class F>
F proc(const char* name) {
    return reinterpret_cast<F>(alGetProcAddress(name));
}

// The context is current; finds the extensions and fills the pool.
bool finishOpen(Output output) {
    State& s = state();
    alcMakeContextCurrent(s.context);
    s.output = output;
    ++s.generation;
    ALCint rate = 0, refresh = 0;
    alcGetIntegerv(s.device, ALC_FREQUENCY, 1, &rate);
    alcGetIntegerv(s.device, ALC_REFRESH, 1, &refresh);
    s.sampleRate = rate > 0 ? rate : 44100;
    s.periodMs = output == Output::Loopback ? 0.0 : refresh > 0 ? 1000.0 / refresh : 20.0;
    s.latency = alIsExtensionPresent("AL_SOFT_source_latency");
    s.getSourcei64v = s.latency ? proc<LPALGETSOURCEI64VSOFT>("alGetSourcei64vSOFT") : nullptr;
    s.latency = s.getSourcei64v != nullptr;
    s.getInteger64v = alcIsExtensionPresent(s.device, "ALC_SOFT_device_clock")
                          ? reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(s.device, "alcGetInteger64vSOFT"))
                          : nullptr;
    s.deviceClock = s.latency && s.getInteger64v;
    s.clockLead = 0;
    s.leadWindow = {};
    s.openClock = s.deviceClock ? mixClockMs() : -1;
    s.leadWindow.firstClock = s.openClock;
    s.probedLead.store(std::numeric_limits<double>::quiet_NaN());
    s.steadyAgrees = false;
    s.deferred = alIsExtensionPresent("AL_SOFT_deferred_updates");
    s.deferUpdates = s.deferred ? proc<LPALDEFERUPDATESSOFT>("alDeferUpdatesSOFT") : nullptr;
    s.processUpdates = s.deferred ? proc<LPALPROCESSUPDATESSOFT>("alProcessUpdatesSOFT") : nullptr;
    s.deferred = s.deferUpdates && s.processUpdates;
    s.stereoAngles = alIsExtensionPresent("AL_EXT_STEREO_ANGLES");
    s.disconnect = output == Output::Device && alcIsExtensionPresent(s.device, "ALC_EXT_disconnect");
    s.freeSources.clear();
    for (int i = 0; i < kSourcePoolSize; ++i) {
        ALuint src = 0;
        alGetError();
        alGenSources(1, &src);
        if (alGetError() != AL_NO_ERROR) break;
        alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
        s.freeSources.push_back(src);
    }
    s.playing.reserve(kSourcePoolSize);
    // The silent output plays from the moment it opens.
    s.silentClock = output == Output::Silent ? clock().now() : -1;
    return true;
}

bool openLoopbackDevice(int rate, Output output) {
    State& s = state();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto openFn = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    s.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openFn || !s.renderSamples) return false;
    s.device = openFn(nullptr);
    if (!s.device) return false;
    // Plain stereo panning, so rendered samples are the same everywhere.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,            rate,            ALC_HRTF_SOFT,        ALC_FALSE,
                            0};
    s.context = alcCreateContext(s.device, attrs);
    if (!s.context) {
        alcCloseDevice(s.device);
        s.device = nullptr;
        return false;
    }
    return finishOpen(output);
}

} // namespace

bool ensureOpen() { return state().output != Output::Closed || audio::open(); }

bool moveToDefaultOutput() {
    State& s = state();
    // Offsets of a lost device read as stopped: restart from the positions
    // last read, which the game saw at its last update.
    std::vector<rt::Ref<SoundChannel>> moving = s.playing;
    std::vector<double> frames;
    frames.reserve(moving.size());
    for (const auto& c : moving) frames.push_back(std::floor(ChannelAccess::lastFrame(*c)));
    std::vector<std::function<void()>> queued = std::move(s.queue);
    close();
    s.queue = std::move(queued);
    if (!audio::open()) return false;
    for (size_t i = 0; i < moving.size(); ++i) ChannelAccess::start(*moving[i], frames[i]);
    return true;
}

} // namespace detail

using detail::state;

bool open() {
    detail::State& s = state();
    if (s.output != Output::Closed) return true;
    s.device = alcOpenDevice(nullptr);
    if (s.device) {
        s.context = alcCreateContext(s.device, nullptr);
        if (s.context) return detail::finishOpen(Output::Device);
        alcCloseDevice(s.device);
        s.device = nullptr;
    }
    PX_TRACE("No audio output device; sounds play silently");
    if (detail::openLoopbackDevice(44100, Output::Silent)) return true;
    PX_TRACE("Audio is unavailable: OpenAL cannot open a device");
    return false;
}

bool openSilent() {
    close();
    return detail::openLoopbackDevice(44100, Output::Silent);
}

bool openLoopback(int sampleRate) {
    close();
    return detail::openLoopbackDevice(sampleRate > 0 ? sampleRate : 44100, Output::Loopback);
}

void close() {
    detail::State& s = state();
    if (s.output == Output::Closed) return;
    detail::stopWorker();
    // Copies first: releasing edits the lists.
    std::vector<rt::Ref<SoundChannel>> playing = std::move(s.playing);
    s.playing.clear();
    for (auto& c : playing) ChannelAccess::freeSource(*c);
    std::vector<Sound*> uploaded = std::move(s.uploaded);
    s.uploaded.clear();
    for (Sound* snd : uploaded) snd->dropBuffer();
    for (ALuint src : s.freeSources) alDeleteSources(1, &src);
    s.freeSources.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s.context);
    alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
    s.getInteger64v = nullptr;
    s.deviceClock = false;
    s.output = Output::Closed;
    s.disconnect = false;
    s.queue.clear();
}

Output output() { return state().output; }
int sampleRate() { return state().sampleRate; }
bool hasSourceLatency() { return state().latency; }

void render(float* out, int frames) {
    detail::State& s = state();
    if (s.output != Output::Loopback || frames <= 0) return;
    detail::mix(out, frames);
}

void post(std::function<void()> work) { state().queue.push_back(std::move(work)); }

int channelsPlaying() { return static_cast<int>(state().playing.size()); }

void pump() {
    detail::State& s = state();
    if (s.disconnect) {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(s.device, ALC_CONNECTED, 1, &connected);
        if (!connected) {
            // Headphones pulled out mid-song: nothing may count as finished.
            PX_TRACE("The audio device was lost; sounds move to the default output");
            detail::moveToDefaultOutput();
        }
    }
    if (s.output == Output::Silent) {
        // Mix what the elapsed time would have played, at most a second's
        // worth after a stall, into scratch that nobody hears.
        const double now = clock().now();
        if (s.silentClock < 0) s.silentClock = now;
        int frames = static_cast<int>((now - s.silentClock) * s.sampleRate / 1000.0);
        if (frames > 0) {
            s.silentClock += frames * 1000.0 / s.sampleRate;
            frames = std::min(frames, s.sampleRate);
            s.scratch.resize(size_t(frames) * 2);
            detail::mix(s.scratch.data(), frames);
        }
    }
    // Every look at the device clock can tighten the estimate of where it
    // is between updates; the silent output's was just mixed, so exactly.
    if (s.deviceClock && s.output != Output::Loopback) detail::deviceNowMs(clock().now());
    for (size_t i = 0; i < s.playing.size();) {
        // Wraps passed come before an end that follows them.
        ChannelAccess::reportWraps(*s.playing[i]);
        if (ChannelAccess::stoppedByItself(*s.playing[i])) {
            rt::Ref<SoundChannel> done = std::move(s.playing[i]);
            s.playing.erase(s.playing.begin() + static_cast<std::ptrdiff_t>(i));
            ChannelAccess::finish(*done);
        } else {
            ++i;
        }
    }
    if (s.queue.empty()) return;
    std::vector<std::function<void()>> work = std::move(s.queue);
    s.queue.clear();
    for (auto& w : work) w();
    // Keep the storage of the larger list for the next round.
    if (s.queue.empty()) {
        work.clear();
        s.queue.swap(work);
    }
}

} // namespace audio

} // namespace platform
