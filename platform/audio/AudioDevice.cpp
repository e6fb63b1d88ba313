#include "platform/app/Clock.h"
#include "platform/audio/AudioState.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/Stream.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <cmath>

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

namespace {
// Each slice of the lead's window spans this long. A reading taken just
// after the mixer ran sees the whole lead; later ones see less by the time
// since, so the best of a couple of seconds of readings is within a fraction
// of a millisecond of it, while a device drifting from our clock by even
// 0.1 % moves it by no more than that in the window.
constexpr double kLeadSliceMs = 250;
// A device clock this far behind the lead has been reset or stalled for
// long: the lead starts again from it.
constexpr double kLeadResetMs = 500;
} // namespace

double deviceNowMs(double now) {
    State& s = state();
    const double mixed = mixClockMs();
    // An update mixed at device time c was due by then, so c - now bounds
    // the lead from below.
    const double seen = mixed - now;
    const auto slice = static_cast<int64_t>(std::floor(now / kLeadSliceMs));
    constexpr int64_t n = State::kLeadSlices;
    auto at = [&](int64_t k) -> double& { return s.leadSlice[((k % n) + n) % n]; };
    const bool restart = s.leadSliceAt < 0 || slice < s.leadSliceAt || seen < s.clockLead - kLeadResetMs ||
                         slice - s.leadSliceAt >= n;
    if (restart) {
        std::fill(std::begin(s.leadSlice), std::end(s.leadSlice), seen);
    } else {
        // Slices that went by without a reading take this one: older
        // readings leave the window with them.
        for (int64_t k = s.leadSliceAt + 1; k <= slice; ++k) at(k) = seen;
    }
    double& mine = at(slice);
    mine = std::max(mine, seen);
    s.leadSliceAt = slice;
    s.clockLead = *std::max_element(std::begin(s.leadSlice), std::end(s.leadSlice));
    return now + s.clockLead;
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
    s.leadSliceAt = -1;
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
