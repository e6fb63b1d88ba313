// How soon a key press reaches the play screen, and how well the music's
// position at the press is known when it does.
//
//   BM_KeyToListener:        the application loop at 60 frames a second
//                            (real clock) while another thread presses keys
//                            at random moments between frames; the time
//                            from each press to its stage listener, p50/p99/
//                            max in ms (goal: p99 under 1 ms).
//   BM_KeyToListenerBaseline: the same presses taken by a loop that does
//                            nothing but poll SDL: the floor the library
//                            allows.
//   BM_PressPosition:        a song of the given length streamed on the null
//                            device; keys go down at random moments between
//                            frames and are handled up to a millisecond
//                            later, each judged at the play screen's
//                            position for its stamp. The reference is the
//                            device's own record, read raw all along: how
//                            far the song had played at each mixer update,
//                            by the device clock, so a stream that ran dry
//                            or a late mixer is in the reference too. The
//                            error's spread p50/p99/max in ms (goal: p99
//                            within 1 ms over a 3-minute song), and the
//                            median signed error ("signedMs": below zero,
//                            presses are judged early).
//   BM_PressPositionBaseline: the same presses judged at the music's time
//                            copied at the next frame, as a once-a-frame
//                            reader would.
//   BM_KeyStamp:             real key presses sent through the X server
//                            (XTEST, from a connection of its own) at random
//                            moments into the application loop, whose frames
//                            (60 or 30 a second) each spend 0, 8 or 20 ms of
//                            busy work; how far each key's stamp is from the
//                            moment it was sent, p50/p99/max in ms (goal: p99
//                            within 1.5 ms at any work), beside the time the
//                            loop took the key from SDL ("pollP99ms",
//                            "pollMaxms": the stamp the loop would give
//                            without the server's time). Needs an X display
//                            and SDL's X11 driver, e.g. SDL_VIDEODRIVER=x11
//                            scripts/virtual-display.sh
//                            build/bin/bench_game_input
//                            --benchmark_filter=KeyStamp
// The song is encoded at start-up into a temporary file (a few seconds).
#include "NullAudioDevice.h"

#include "pixie/PxG.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/Window.h"
#include "platform/audio/OggEncoder.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "source/PlayState.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 44100;

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void report(benchmark::State& state, const std::vector<double>& values) {
    state.counters["p50ms"] = percentile(values, 0.5);
    state.counters["p99ms"] = percentile(values, 0.99);
    state.counters["maxms"] = percentile(values, 1.0);
}

void sleepMs(double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); }

// A 64×48 window for `app`; false, with the run skipped, when none opens.
bool openSmallWindow(platform::Application& app, benchmark::State& state) {
    app.windowAttributes.width = 64;
    app.windowAttributes.height = 48;
    try {
        app.createWindow();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return false;
    }
    return true;
}

// --- key to listener -------------------------------------------------------------------------------

void keyToListener(benchmark::State& state, bool applicationLoop) {
    constexpr int kPresses = 400;
    platform::setClock(nullptr);
    platform::Application app;
    if (!openSmallWindow(app, state)) return;
    app.stage()->setFrameRate(60);
    std::mutex lock;
    std::deque<double> pressedAt;
    std::vector<double> latencies;
    std::atomic<int> heard{0};
    app.stage()->addEventListener(platform::KeyboardEvent::KEY_DOWN, [&](platform::Event&) {
        const double now = platform::clock().now();
        std::lock_guard<std::mutex> guard(lock);
        if (pressedAt.empty()) return;
        latencies.push_back(now - pressedAt.front());
        pressedAt.pop_front();
        ++heard;
    });
    for (auto _ : state) {
        latencies.clear();
        heard = 0;
        std::atomic<bool> done{false};
        std::thread presser([&] {
            std::mt19937 random(7);
            std::uniform_real_distribution<double> gap(3, 37);
            for (int i = 0; i < kPresses; ++i) {
                sleepMs(gap(random));
                SDL_Event e{};
                e.type = SDL_KEYDOWN;
                e.key.keysym.sym = SDLK_a;
                e.key.keysym.scancode = SDL_SCANCODE_A;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    pressedAt.push_back(platform::clock().now());
                }
                SDL_PushEvent(&e);
            }
            done = true;
        });
        if (applicationLoop) {
            while (!done || heard < kPresses) app.runFor(100);
        } else {
            SDL_Event e;
            while (!done || heard < kPresses)
                while (SDL_PollEvent(&e)) app.handleEvent(e);
        }
        presser.join();
    }
    report(state, latencies);
}

void BM_KeyToListener(benchmark::State& state) { keyToListener(state, true); }
void BM_KeyToListenerBaseline(benchmark::State& state) { keyToListener(state, false); }

// --- the position a press is judged at --------------------------------------------------------------------

// A song of that length, encoded once per run and removed at exit.
const std::string& songFile(int seconds) {
    static std::string path;
    if (!path.empty()) return path;
    const auto frames = size_t(seconds) * kRate;
    std::vector<int16_t> pcm(frames * 2);
    for (size_t f = 0; f < frames; ++f) {
        const double t = double(f) / kRate;
        pcm[f * 2] = int16_t(std::lround(8000 * std::sin(2 * M_PI * 220 * t)));
        pcm[f * 2 + 1] = int16_t(std::lround(6000 * std::sin(2 * M_PI * 330 * t)));
    }
    const auto bytes = platform::ogg::encode(pcm.data(), frames, 2, kRate, 0.0f);
    path = (std::filesystem::temp_directory_path() / ("tamblo-bench-press-" + std::to_string(::getpid()) + ".ogg"))
               .string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::atexit([] { std::remove(path.c_str()); });
    return path;
}

// The device's own record of a playing song, read raw beside the position
// under test: at each mixer update, by the device's clock, how far the song
// had played. Afterwards the song's position at any moment is known from the
// updates either side of it, whatever happened in between: a stream that ran
// dry and started again, a mixer that ran late and caught up.
class DeviceRecord {
public:
    void read(platform::SoundChannel& channel) {
        const platform::SoundChannel::DeviceReading r = channel.deviceReading();
        const double at = platform::clock().now();
        if (r.clockMs < 0) return;
        // That update was mixed by the time it was read, so the device's
        // clock leads ours by at least this; the null device paces itself by
        // our clock, so the best reading over the song is the lead.
        lead_ = std::max(lead_, r.clockMs - at);
        if (updates_.empty() || r.clockMs > updates_.back().first) updates_.emplace_back(r.clockMs, r.playedMs);
    }
    // Where the song was at clock time t, between the updates around it at
    // the pace it played between them; NaN outside the record.
    double songAt(double t) const {
        const double d = t + lead_;
        auto after = std::upper_bound(updates_.begin(), updates_.end(), d,
                                      [](double v, const std::pair<double, double>& u) { return v < u.first; });
        if (after == updates_.begin() || after == updates_.end()) return std::nan("");
        const auto& [c0, p0] = *(after - 1);
        const auto& [c1, p1] = *after;
        return p0 + (p1 - p0) * (d - c0) / (c1 - c0);
    }
    size_t updates() const { return updates_.size(); }

private:
    std::vector<std::pair<double, double>> updates_;
    double lead_ = -std::numeric_limits<double>::infinity();
};

void pressPosition(benchmark::State& state, bool atStamp) {
    const int seconds = int(state.range(0));
    const std::string& file = songFile(seconds);
    if (!bench::openNullAudioDevice(state)) return;
    platform::setClock(nullptr);
    PxG::staticInit();
    PxG::sound = rt::make<SoundFrontEnd>();
    auto screen = rt::make<PlayState>();
    std::vector<double> errors, signedErrors;
    // In the game the device has run through the menus and the count-in
    // before a song starts, so its clock is known by then: two seconds of
    // frames stand for that.
    for (double until = platform::clock().now() + 2000; platform::clock().now() < until;) {
        platform::clock().waitUntil(platform::clock().now() + 1000.0 / 60);
        platform::audio::pump();
    }
    size_t updates = 0;
    for (auto _ : state) {
        PxG::sound->playMusic(rt::Dynamic(platform::Sound::fromFile(file).get()), 1, false);
        PxSound* music = PxG::sound->music.get();
        if (!music->_channel) {
            state.SkipWithError("the song did not start");
            break;
        }
        const rt::Ref<platform::SoundChannel> held = music->_channel;
        platform::SoundChannel& channel = *held;
        DeviceRecord device;
        // Waits until t, reading the device's record often enough to see
        // every mixer update.
        auto waitReading = [&](double t) {
            for (double now = platform::clock().now(); now < t; now = platform::clock().now()) {
                platform::clock().waitUntil(std::min(t, now + 2));
                device.read(channel);
            }
        };
        std::mt19937 random(11);
        std::uniform_real_distribution<double> within(0, 1000.0 / 60);
        std::uniform_real_distribution<double> late(0, 1);
        std::vector<std::pair<double, double>> presses; // stamp, judged position
        const double frame = 1000.0 / 60;
        double due = platform::clock().now();
        const double first = due;
        const double end = due + (seconds - 1) * 1000.0;
        while (due < end) {
            due += frame;
            // A press falls somewhere in this frame and is handled up to a
            // millisecond later; the frame after it updates the sounds.
            const double pressAt = due - frame + within(random);
            waitReading(pressAt);
            const double stamp = platform::clock().now();
            waitReading(stamp + late(random));
            const double judged = atStamp ? screen->songPositionAt(stamp) : -1;
            waitReading(due);
            platform::audio::pump();
            music->update(frame / 1000);
            presses.emplace_back(stamp, atStamp ? judged : music->get_time());
        }
        waitReading(platform::clock().now() + 100); // an update after the last press
        music->stop();
        updates += device.updates();
        // The first second is the start settling, as it does under the
        // count-in, and is not counted.
        for (const auto& [stamp, position] : presses) {
            const double truth = device.songAt(stamp);
            if (stamp - first < 1000 || std::isnan(truth)) continue;
            errors.push_back(std::abs(position - truth));
            signedErrors.push_back(position - truth);
        }
    }
    report(state, errors);
    state.counters["mixerUpdates"] = double(updates);
    state.counters["signedMs"] = percentile(signedErrors, 0.5);
    PxG::sound->destroy(true);
    PxG::sound = nullptr;
    platform::audio::close();
}

void BM_PressPosition(benchmark::State& state) { pressPosition(state, true); }
void BM_PressPositionBaseline(benchmark::State& state) { pressPosition(state, false); }

// --- key stamps from the X server ------------------------------------------------------------------

#if defined(TAMBLO_BENCH_XTEST)
} // namespace
// Last: the X headers define names (None, Status, Bool...) the code above
// must not see.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
namespace {

void BM_KeyStamp(benchmark::State& state) {
    const int fps = int(state.range(0));
    const double busyMs = double(state.range(1));
    constexpr int kPresses = 250;
    constexpr double kClearMs = 0.5;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!std::getenv("DISPLAY") || !driver || std::string(driver) != "x11") {
        state.SkipWithError("needs an X display and SDL_VIDEODRIVER=x11 (scripts/virtual-display.sh)");
        return;
    }
    platform::setClock(nullptr);
    platform::Application app;
    if (!openSmallWindow(app, state)) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(app.window()->sdlWindow(), &info) || info.subsystem != SDL_SYSWM_X11) {
        state.SkipWithError("the window is not an X11 window");
        return;
    }
    const ::Window target = info.info.x11.window;
    Display* presser = XOpenDisplay(nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!presser || !XTestQueryExtension(presser, &eventBase, &errorBase, &major, &minor)) {
        if (presser) XCloseDisplay(presser);
        state.SkipWithError("the X server has no XTEST");
        return;
    }
    const KeyCode key = XKeysymToKeycode(presser, XK_a);
    app.stage()->setFrameRate(fps);
    // Each frame's work, done while keys may arrive.
    app.stage()->addEventListener(platform::Event::ENTER_FRAME, [&](platform::Event&) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(busyMs);
        while (std::chrono::steady_clock::now() < until) {
        }
    });
    // Per press, in order: when it was sent and how long its round trip
    // took (sender), its stamp and when the loop handed it over (listener).
    struct Press {
        double sent = 0, roundTrip = 0, stamp = 0, taken = 0;
    };
    std::vector<Press> presses(kPresses);
    std::atomic<int> sent{0}, heard{0};
    app.stage()->addEventListener(platform::KeyboardEvent::KEY_DOWN, [&](platform::Event& e) {
        const double taken = platform::clock().now();
        auto* k = dynamic_cast<platform::KeyboardEvent*>(&e);
        const int i = heard.load();
        if (!k || k->repeat || i >= sent.load()) return;
        presses[size_t(i)].stamp = k->timeStamp;
        presses[size_t(i)].taken = taken;
        heard = i + 1;
    });
    // Keys go to the focused window; the window must be up first.
    app.runFor(300);
    XSetInputFocus(presser, target, RevertToParent, CurrentTime);
    XSync(presser, False);
    app.runFor(200);
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread sender([&] {
            std::mt19937 random(5);
            std::uniform_real_distribution<double> gap(15, 60);
            for (int i = 0; i < kPresses; ++i) {
                sleepMs(gap(random));
                // The server stamps the press when it takes it, somewhere
                // between the send and the round trip's end; a press whose
                // round trip took long (the sender or the server kept
                // waiting by a busy machine) has no clear moment and is not
                // counted.
                Press& p = presses[size_t(i)];
                p.sent = platform::clock().now();
                sent = i + 1;
                XTestFakeKeyEvent(presser, key, True, 0);
                XSync(presser, False);
                p.roundTrip = platform::clock().now() - p.sent;
                sleepMs(5);
                XTestFakeKeyEvent(presser, key, False, 0);
                XFlush(presser);
            }
            done = true;
        });
        const double give = platform::clock().now() + 60000;
        while ((!done || heard < kPresses) && platform::clock().now() < give) app.runFor(100);
        sender.join();
    }
    XCloseDisplay(presser);
    std::vector<double> stampErrors, pollErrors;
    int unclear = 0;
    for (int i = 0; i < heard; ++i) {
        const Press& p = presses[size_t(i)];
        if (p.roundTrip > kClearMs) {
            ++unclear;
            continue;
        }
        stampErrors.push_back(std::abs(p.stamp - p.sent));
        pollErrors.push_back(p.taken - p.sent);
    }
    if (heard < kPresses)
        state.SkipWithError(("only " + std::to_string(heard.load()) + " of the keys reached the window").c_str());
    report(state, stampErrors);
    state.counters["pollP99ms"] = percentile(pollErrors, 0.99);
    state.counters["pollMaxms"] = percentile(pollErrors, 1.0);
    state.counters["unclear"] = unclear;
}
#endif

} // namespace

#if defined(TAMBLO_BENCH_XTEST)
BENCHMARK(BM_KeyStamp)
    ->ArgsProduct({{60, 30}, {0, 8, 20}})
    ->ArgNames({"fps", "busyMs"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_KeyToListener)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyToListenerBaseline)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PressPosition)->Arg(180)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PressPositionBaseline)->Arg(180)->Iterations(1)->Unit(benchmark::kMillisecond);
