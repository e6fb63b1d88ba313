// The song clock and song loading on OpenAL Soft's null device, which mixes
// on its own thread in periods paced by the system clock, as a sound card
// would.
//
//   jitter:  a streamed song read once a frame for 20 s at 60 and 240 fps
//            (real time). Between frames the device plays exactly the
//            wall time that passed, so |Δposition − Δtime| is the clock's
//            error: p50/p99/max in ms (goal: p99 under 0.25 ms, max under
//            2 ms). The baseline is the estimator used where the device
//            clock extension is missing (offset plus time, capped at one
//            period past the offset).
//   start:   main-thread time of loading a five-minute stereo song from its
//            file and starting it (goal: under 2 ms), the time until it
//            plays ("toPlayMs", goal: within a frame), and the memory the
//            playing song holds ("heldMB"). The baseline decodes the whole
//            song on the main thread, as short sounds are.
//   startError: a streamed song started, or seeked (a new start at another
//            time), 40 times at random moments of the mixer's period and
//            read once a frame at 60 fps over the first second, against
//            where the device has it: its last report plus the time since
//            on the device's own clock. That clock's lead over ours is the
//            best bound a thread looking every 50 us saw all run (the null
//            device is paced by our clock, so the lead is constant), and
//            each reading of the position is held against the device over
//            the span the call took. p50/p99/max in ms over that second,
//            and the worst from 100 ms after the start on ("after100Maxms",
//            goal: within 1 ms). The starts come after the song has played
//            for 3 s, as menu music plays before a song; one more start,
//            made as the device opens, before its clock is learnt, gives
//            "coldAfter100Maxms". The baseline slews to the device instead
//            of taking what it reports.
// The song is encoded at start-up into a temporary file (about 5 s).
#include "platform/app/Clock.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioState.h"
#include "platform/audio/OggEncoder.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/system/Memory.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "NullAudioDevice.h"

namespace {

using Clock = std::chrono::steady_clock;


constexpr int kRate = 44100;

std::vector<int16_t> tune(double seconds) {
    const auto frames = size_t(seconds * kRate);
    std::vector<int16_t> pcm(frames * 2);
    for (size_t f = 0; f < frames; ++f) {
        const double t = double(f) / kRate;
        pcm[f * 2] = int16_t(std::lround(9000 * std::sin(2 * M_PI * (220 + 3 * std::fmod(t, 10)) * t)));
        pcm[f * 2 + 1] = int16_t(std::lround(6000 * std::sin(2 * M_PI * 330 * t)));
    }
    return pcm;
}

// A song file of that length, encoded once per run.
const std::string& songFile(int seconds) {
    static std::string paths[2];
    std::string& path = paths[seconds > 60 ? 1 : 0];
    if (!path.empty()) return path;
    const auto pcm = tune(seconds);
    const auto bytes = platform::ogg::encode(pcm.data(), pcm.size() / 2, 2, kRate, 0.0f);
    path = (std::filesystem::temp_directory_path() /
            ("tamblo-bench-song-" + std::to_string(::getpid()) + "-" + std::to_string(seconds) + ".ogg"))
               .string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::atexit([] {
        for (const std::string& p : paths)
            if (!p.empty()) std::remove(p.c_str());
    });
    return path;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void jitter(benchmark::State& state, bool deviceClock) {
    const double fps = double(state.range(0));
    if (!bench::openNullAudioDevice(state)) return;
    if (!deviceClock) platform::audio::detail::state().deviceClock = false;
    auto song = platform::Sound::fromFile(songFile(30));
    std::vector<double> errors;
    for (auto _ : state) {
        auto ch = song->play(0, nullptr);
        const auto interval = std::chrono::duration<double, std::milli>(1000.0 / fps);
        auto next = Clock::now();
        // The first second settles the start (the first mixer update after
        // the call) and is not counted.
        const int frames = int(fps * 21);
        double lastPos = 0, lastWall = 0;
        for (int i = 0; i < frames; ++i) {
            next += std::chrono::duration_cast<Clock::duration>(interval);
            std::this_thread::sleep_until(next);
            platform::audio::pump();
            const double wall = platform::clock().now();
            const double pos = ch->position();
            if (i > fps) errors.push_back(std::abs((pos - lastPos) - (wall - lastWall)));
            lastPos = pos;
            lastWall = wall;
        }
        ch->stop();
    }
    state.counters["p50ms"] = percentile(errors, 0.5);
    state.counters["p99ms"] = percentile(errors, 0.99);
    state.counters["maxms"] = percentile(errors, 1.0);
    platform::audio::close();
}

void BM_PositionJitter(benchmark::State& state) { jitter(state, true); }
void BM_PositionJitterBaseline(benchmark::State& state) { jitter(state, false); }

void start(benchmark::State& state, bool stream) {
    const std::string& path = songFile(300);
    if (!bench::openNullAudioDevice(state)) return;
    const double saved = platform::Sound::streamAboveMs;
    if (!stream) platform::Sound::streamAboveMs = 1e12;
    double toPlay = 0, held = 0;
    for (auto _ : state) {
        const int64_t before = platform::totalMemory();
        const auto t0 = Clock::now();
        auto song = platform::Sound::fromFile(path);
        auto ch = song->play(0, nullptr);
        const auto t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        while (ch->position() <= 0 && Clock::now() - t1 < std::chrono::seconds(2))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        toPlay += std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        held += double(platform::totalMemory() - before) / (1 << 20);
        ch->stop();
    }
    platform::Sound::streamAboveMs = saved;
    state.counters["toPlayMs"] = benchmark::Counter(toPlay, benchmark::Counter::kAvgIterations);
    state.counters["heldMB"] = benchmark::Counter(held, benchmark::Counter::kAvgIterations);
    platform::audio::close();
}

// One reading of a playing channel: the position and the clock around the
// call, and the device's report read right after.
struct StartReading {
    double pos, t0, t1;
    platform::SoundChannel::DeviceReading device;
};

// Reads a just-started channel once a frame at 60 fps for a second.
std::vector<StartReading> readStart(platform::SoundChannel& ch) {
    std::vector<StartReading> rows;
    const auto frame = std::chrono::duration<double, std::milli>(1000.0 / 60);
    auto next = Clock::now();
    for (int i = 0; i < 60; ++i) {
        next += std::chrono::duration_cast<Clock::duration>(frame);
        std::this_thread::sleep_until(next);
        platform::audio::pump();
        StartReading r;
        r.t0 = platform::clock().now();
        r.pos = ch.position();
        r.t1 = platform::clock().now();
        r.device = ch.deviceReading();
        rows.push_back(r);
    }
    return rows;
}

// Each reading's distance from where the device had the sound (started at
// `from`) while the position was being read, given the device clock's lead
// over ours; `late` gets those from 100 ms after the start on. A reading
// taken before the device's first report is held against where that report
// shows the device was.
void startErrors(const std::vector<StartReading>& rows, double from, double startedAt, double lead,
                 std::vector<double>& all, std::vector<double>& late) {
    for (size_t i = 0; i < rows.size(); ++i) {
        size_t a = i;
        while (a < rows.size() && !(rows[a].device.playedMs > 0)) ++a;
        if (a == rows.size() || rows[a].device.clockMs < 0) continue;
        const platform::SoundChannel::DeviceReading& d = rows[a].device;
        auto device = [&](double t) { return std::max(from, from + d.playedMs + (t + lead - d.clockMs)); };
        const double lo = device(rows[i].t0), hi = device(rows[i].t1);
        const double pos = rows[i].pos;
        const double error = pos < lo ? lo - pos : pos > hi ? pos - hi : 0.0;
        all.push_back(error);
        if (rows[i].t0 - startedAt >= 100) late.push_back(error);
    }
}

void startError(benchmark::State& state, bool takeReports) {
    // Encoded and opened first, so the first start comes as the device opens.
    auto song = platform::Sound::fromFile(songFile(30));
    if (!bench::openNullAudioDevice(state)) return;
    platform::audio::detail::State& audio = platform::audio::detail::state();
    audio.slewOnly = !takeReports;
    // The device clock's lead: bounds never overstate it, so the best wins;
    // but the mixer's clock counts from when its thread began, which can be
    // after the device opened, so the clock it opened with bounds nothing.
    std::atomic<bool> looking{true};
    std::atomic<double> lead{-std::numeric_limits<double>::infinity()};
    const double opened = audio.openClock;
    std::thread looker([&] {
        while (looking.load(std::memory_order_relaxed)) {
            const double c = platform::audio::detail::mixClockMs();
            const double bound = c - platform::clock().now();
            if (c != opened && bound > lead.load(std::memory_order_relaxed)) lead.store(bound, std::memory_order_relaxed);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    struct Start {
        double from, at;
        std::vector<StartReading> rows;
    };
    std::vector<Start> starts;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> phase(0, std::max(1.0, audio.periodMs));
    for (auto _ : state) {
        // As the device opens, then on for the menus' three seconds.
        {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(phase(random)));
            auto ch = song->play(0, nullptr);
            const double at = platform::clock().now();
            starts.push_back({0, at, readStart(*ch)});
            for (int i = 0; i < 2; ++i) readStart(*ch);
            ch->stop();
        }
        for (int k = 0; k < 40; ++k) {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(50 + phase(random)));
            const double from = k % 2 ? 2000.0 + 400 * k : 0.0;
            auto ch = song->play(from, nullptr);
            const double at = platform::clock().now();
            starts.push_back({from, at, readStart(*ch)});
            ch->stop();
        }
    }
    looking = false;
    looker.join();
    audio.slewOnly = false;
    std::vector<double> errors, late, cold, coldLate;
    for (size_t k = 0; k < starts.size(); ++k) {
        const Start& st = starts[k];
        if (k == 0) startErrors(st.rows, st.from, st.at, lead, cold, coldLate);
        else startErrors(st.rows, st.from, st.at, lead, errors, late);
    }
    state.counters["p50ms"] = percentile(errors, 0.5);
    state.counters["p99ms"] = percentile(errors, 0.99);
    state.counters["maxms"] = percentile(errors, 1.0);
    state.counters["after100Maxms"] = percentile(late, 1.0);
    state.counters["coldAfter100Maxms"] = percentile(coldLate, 1.0);
    platform::audio::close();
}

void BM_StartError(benchmark::State& state) { startError(state, true); }
void BM_StartErrorBaseline(benchmark::State& state) { startError(state, false); }

void BM_StartFiveMinuteSong(benchmark::State& state) { start(state, true); }
void BM_StartFiveMinuteSongDecodedWhole(benchmark::State& state) { start(state, false); }

} // namespace

BENCHMARK(BM_PositionJitter)->Arg(60)->Arg(240)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PositionJitterBaseline)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartError)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartErrorBaseline)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartFiveMinuteSong)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartFiveMinuteSongDecodedWhole)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
