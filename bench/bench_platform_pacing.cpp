// Frame pacing on the real clock: an offscreen application runs its loop at
// 60, 144 and 240 frames a second, and every frame's start is recorded.
// Goal: the rate reached (fps) and the 99th-percentile interval between
// frames (p99_ms) within 0.5 ms of the frame's budget (budget_ms).
// The window is small, so what is measured is the loop's pacing, not the
// software renderer's fill.
//
//   BM_LoopPacing:       the application's own loop (Application::runFor),
//                        in turns with the bare loop below, so both are
//                        measured in the same seconds: bare_* are the bare
//                        loop's figures from those turns.
//   BM_SleepUntilBaseline: the floor this machine gives: a bare loop that
//                        sleeps to each frame's absolute due time and does
//                        nothing else, run alone.
//
// Besides the intervals, late_p99_ms is the 99th percentile of how late a
// frame started behind its due time; steal_pct is the share of the run the
// host kept the process's cores from this machine (a virtual machine's
// stolen time; 0 elsewhere) and others_pct the share those cores spent on
// other processes and the kernel's own threads. A late frame with the core
// stolen or busy with something else says nothing about the loop: the
// machine is shared, so read the loop's figures beside the bare loop's of
// the same turns, and a run with a high steal_pct or others_pct as a noisy
// one. On one core (others often land on an idle one):
//   taskset -c 1 bench_platform_pacing --benchmark_repetitions=5
#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/Window.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kRunMs = 2000;
// BM_LoopPacing's turns: each loop runs kTurns stretches of kRunMs / kTurns.
constexpr int kTurns = 4;

// Stolen, busy and total time (ms) of the cores this thread may run on,
// from /proc/stat (zeros where there is no such file), and this process's
// own CPU time.
struct CpuTicks {
    double steal = 0;
    double busy = 0;
    double total = 0;
    double own = 0;
};

CpuTicks cpuTicks() {
    CpuTicks t;
    timespec own{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
    t.own = static_cast<double>(own.tv_sec) * 1000.0 + static_cast<double>(own.tv_nsec) / 1e6;
    const double msPerTick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return t;
    std::ifstream in("/proc/stat");
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 4 || line.compare(0, 3, "cpu") != 0 || line[3] < '0' || line[3] > '9') continue;
        std::istringstream fields(line.substr(3));
        int cpu = 0;
        fields >> cpu;
        if (cpu < 0 || cpu >= CPU_SETSIZE || !CPU_ISSET(cpu, &allowed)) continue;
        // user nice system idle iowait irq softirq steal
        double v[8] = {};
        for (double& x : v) fields >> x;
        for (double x : v) t.total += x * msPerTick;
        t.busy += (v[0] + v[1] + v[2] + v[5] + v[6]) * msPerTick;
        t.steal += v[7] * msPerTick;
    }
    return t;
}

// The frame starts (ms) of one unbroken stretch of frames.
using Starts = std::vector<double>;

struct Figures {
    double fps = 0;
    double p99 = 0;
    double latenessP99 = 0;
};

double percentile99(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

// Lateness counts from where the frames would have started at the budget:
// within a stretch, frame k is due k budgets after the stretch's earliest
// such start. A frame a whole budget late counts as that late and starts
// the count afresh, as the loop itself does after a stall.
std::vector<double> lateness(const Starts& s, double budget) {
    std::vector<double> late;
    size_t from = 0;
    while (from + 1 < s.size()) {
        size_t to = from + 1;
        while (to < s.size() && s[to] - s[from] - static_cast<double>(to - from) * budget < budget) ++to;
        double origin = s[from];
        for (size_t k = from; k < to; ++k) origin = std::min(origin, s[k] - static_cast<double>(k - from) * budget);
        for (size_t k = from + 1; k <= to && k < s.size(); ++k)
            late.push_back(s[k] - origin - static_cast<double>(k - from) * budget);
        from = to;
    }
    return late;
}

Figures figures(const std::vector<Starts>& stretches, double rate) {
    const double budget = 1000.0 / rate;
    std::vector<double> intervals, late;
    double span = 0;
    size_t frames = 0;
    for (const Starts& s : stretches) {
        for (size_t i = 1; i < s.size(); ++i) intervals.push_back(s[i] - s[i - 1]);
        std::vector<double> l = lateness(s, budget);
        late.insert(late.end(), l.begin(), l.end());
        if (s.size() > 1) {
            span += s.back() - s.front();
            frames += s.size() - 1;
        }
    }
    Figures f;
    f.fps = span > 0 ? 1000.0 * static_cast<double>(frames) / span : 0;
    f.p99 = percentile99(intervals);
    f.latenessP99 = percentile99(late);
    return f;
}

void report(benchmark::State& state, const Figures& f, double rate, const CpuTicks& before, const char* prefix = "") {
    const double budget = 1000.0 / rate;
    const std::string p = prefix;
    state.counters[p + "fps"] = f.fps;
    state.counters[p + "p99_ms"] = f.p99;
    state.counters[p + "p99_over_budget_ms"] = f.p99 - budget;
    state.counters[p + "late_p99_ms"] = f.latenessP99;
    if (p.empty()) {
        state.counters["budget_ms"] = budget;
        const CpuTicks after = cpuTicks();
        const double total = after.total - before.total;
        state.counters["steal_pct"] = total > 0 ? 100.0 * (after.steal - before.steal) / total : 0;
        const double others = std::max(0.0, (after.busy - before.busy) - (after.own - before.own));
        state.counters["others_pct"] = total > 0 ? 100.0 * others / total : 0;
    }
}

// The bare loop: sleeps to each frame's absolute due time, nothing else.
// It asks for the least timer slack, as the real clock's waits do: the
// floor is then the best a sleeping loop gets, and it does not depend on
// whether the application's loop ran on this thread before it.
Starts sleepUntilFrames(double rate, double ms) {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    using Clock = std::chrono::steady_clock;
    Starts starts;
    const int frames = static_cast<int>(rate * ms / 1000);
    starts.reserve(static_cast<size_t>(frames));
    const Clock::time_point begin = Clock::now();
    const auto interval = std::chrono::duration<double, std::milli>(1000.0 / rate);
    for (int n = 0; n < frames; ++n) {
        std::this_thread::sleep_until(begin + std::chrono::duration_cast<Clock::duration>(interval * n));
        starts.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }
    return starts;
}

void BM_LoopPacing(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    platform::setClock(nullptr);
    std::vector<Starts> loop, bare;
    CpuTicks before;
    for (auto _ : state) {
        platform::Application app;
        app.windowAttributes.width = 64;
        app.windowAttributes.height = 48;
        app.createWindow();
        app.stage()->setFrameRate(rate);
        Starts* into = nullptr;
        app.stage()->addEventListener(platform::Event::ENTER_FRAME,
                                      [&](platform::Event&) { into->push_back(platform::clock().now()); });
        loop.assign(kTurns, {});
        bare.clear();
        before = cpuTicks();
        for (int turn = 0; turn < kTurns; ++turn) {
            // Each turn of the loop starts afresh: after the bare loop's
            // turn its next frame is more than a frame late, so it counts
            // from there, and only intervals within a turn are counted.
            into = &loop[static_cast<size_t>(turn)];
            into->reserve(static_cast<size_t>(rate * kRunMs / 1000 / kTurns) + 16);
            app.runFor(kRunMs / kTurns);
            bare.push_back(sleepUntilFrames(rate, kRunMs / kTurns));
        }
    }
    report(state, figures(loop, rate), rate, before);
    report(state, figures(bare, rate), rate, before, "bare_");
}

void BM_SleepUntilBaseline(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    std::vector<Starts> runs(1);
    CpuTicks before;
    for (auto _ : state) {
        before = cpuTicks();
        runs[0] = sleepUntilFrames(rate, kRunMs);
    }
    report(state, figures(runs, rate), rate, before);
}

} // namespace

BENCHMARK(BM_LoopPacing)->Arg(60)->Arg(144)->Arg(240)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SleepUntilBaseline)->Arg(60)->Arg(144)->Arg(240)->Iterations(1)->Unit(benchmark::kMillisecond);
