// The frame-rate counter's cost per frame. Goal: a frame whose count does
// not change allocates nothing and stays within a small multiple of the
// baseline (a plain vector of timestamps with the same one-second window;
// the counter's list holds script values); a frame whose count changes
// rebuilds the text, measured separately.
#include "source/ClientPrefs.h"
#include "source/openfl/display/FPS.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"

namespace {

void BM_CounterSteadyFrame(benchmark::State& state) {
    ClientPrefs::staticInit();
    auto fps = rt::make<FPS>(10, 3, 0xFFFFFF);
    fps->totalMemory = [] { return 120e6; };
    for (int i = 0; i < 200; ++i) fps->enterFrame(16);  // count settled at 63
    bench::measure(state, [&] { fps->enterFrame(16); });
}

void BM_CounterTimestampsBaseline(benchmark::State& state) {
    std::vector<double> times;
    double now = 0;
    auto frame = [&] {
        now += 16;
        times.push_back(now);
        size_t stale = 0;
        while (stale < times.size() && times[stale] < now - 1000) ++stale;
        times.erase(times.begin(), times.begin() + std::ptrdiff_t(stale));
        benchmark::DoNotOptimize(times.size());
    };
    for (int i = 0; i < 200; ++i) frame();
    bench::measure(state, frame);
}

void BM_CounterCountChanges(benchmark::State& state) {
    ClientPrefs::staticInit();
    auto fps = rt::make<FPS>(10, 3, 0xFFFFFF);
    fps->totalMemory = [] { return 120e6; };
    for (int i = 0; i < 200; ++i) fps->enterFrame(16);
    // Alternating steps move the count every frame, so every frame rebuilds.
    bool slow = false;
    bench::measure(state, [&] {
        fps->enterFrame(slow ? 40 : 8);
        slow = !slow;
    });
}

} // namespace

BENCHMARK(BM_CounterSteadyFrame);
BENCHMARK(BM_CounterTimestampsBaseline);
BENCHMARK(BM_CounterCountChanges);
