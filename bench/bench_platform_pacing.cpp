// Frame pacing on the real clock: an offscreen application runs its loop for
// two seconds at 60, 144 and 240 frames a second, and every frame's start is
// recorded. Goal: the rate reached (fps) and the 99th-percentile interval
// between frames (p99_ms) within 0.5 ms of the frame's budget (budget_ms).
// The window is small, so what is measured is the loop's pacing, not the
// software renderer's fill.
//
//   BM_LoopPacing:       the application's own loop (Application::runFor).
//   BM_SleepUntilBaseline: the floor this machine gives: a bare loop that
//                        sleeps to each frame's absolute due time and does
//                        nothing else.
//
// The machine is shared: a busy neighbour shows as late frames in both
// figures, so read the loop's beside the baseline's of the same run.
#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/Window.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr double kRunMs = 2000;

// Frame rate and p99 interval of the frame start times (milliseconds).
void report(benchmark::State& state, std::vector<double> starts, double rate) {
    const double budget = 1000.0 / rate;
    std::vector<double> intervals;
    for (size_t i = 1; i < starts.size(); ++i) intervals.push_back(starts[i] - starts[i - 1]);
    double p99 = 0;
    if (!intervals.empty()) {
        std::sort(intervals.begin(), intervals.end());
        p99 = intervals[std::min(intervals.size() - 1, intervals.size() * 99 / 100)];
    }
    const double span = starts.size() > 1 ? starts.back() - starts.front() : 0;
    state.counters["fps"] = span > 0 ? 1000.0 * static_cast<double>(starts.size() - 1) / span : 0;
    state.counters["p99_ms"] = p99;
    state.counters["budget_ms"] = budget;
    state.counters["p99_over_budget_ms"] = p99 - budget;
}

void BM_LoopPacing(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    platform::setClock(nullptr);
    std::vector<double> starts;
    for (auto _ : state) {
        platform::Application app;
        app.windowAttributes.width = 64;
        app.windowAttributes.height = 48;
        app.createWindow();
        app.stage()->setFrameRate(rate);
        starts.clear();
        starts.reserve(static_cast<size_t>(rate * kRunMs / 1000) + 16);
        app.stage()->addEventListener(platform::Event::ENTER_FRAME,
                                      [&](platform::Event&) { starts.push_back(platform::clock().now()); });
        app.runFor(kRunMs);
    }
    report(state, starts, rate);
}

void BM_SleepUntilBaseline(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    using Clock = std::chrono::steady_clock;
    std::vector<double> starts;
    for (auto _ : state) {
        starts.clear();
        const Clock::time_point begin = Clock::now();
        const auto interval = std::chrono::duration<double, std::milli>(1000.0 / rate);
        for (int n = 0; n < static_cast<int>(rate * kRunMs / 1000); ++n) {
            std::this_thread::sleep_until(begin + std::chrono::duration_cast<Clock::duration>(interval * n));
            starts.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        }
    }
    report(state, starts, rate);
}

} // namespace

BENCHMARK(BM_LoopPacing)->Arg(60)->Arg(144)->Arg(240)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SleepUntilBaseline)->Arg(60)->Arg(144)->Arg(240)->Iterations(1)->Unit(benchmark::kMillisecond);
