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
    // Frames in pairs 32 ms apart, the two of a pair at the same time: a
    // frame at the same time adds one to the count, the next moves the
    // one-second window past exactly one old pair and adds one, so the count
    // goes up and down by one and every frame rebuilds the text.
    bool same = false;
    auto frame = [&] {
        fps->enterFrame(same ? 0 : 32);
        same = !same;
    };
    for (int i = 0; i < 200; ++i) frame();
    long frames = 0, rebuilds = 0;
    bench::measure(state, [&] {
        const int32_t before = fps->cacheCount;
        frame();
        ++frames;
        rebuilds += fps->cacheCount != before;
    });
    state.counters["rebuilds_per_frame"] = frames ? static_cast<double>(rebuilds) / frames : 0;
}

} // namespace

BENCHMARK(BM_CounterSteadyFrame);
BENCHMARK(BM_CounterTimestampsBaseline);
BENCHMARK(BM_CounterCountChanges);
