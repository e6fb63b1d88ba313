// Pooled points and rectangles and the random generator are used many times
// a frame. Once the pools hold values, taking, using and giving them back
// must not allocate: each benchmark reports its allocations per iteration
// ("allocs", goal 0). The ...Baseline benchmarks are the direct forms the
// pooled and engine calls are measured against.
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRandom.h"
#include "pixie/math/PxRect.h"

#include <benchmark/benchmark.h>

#include <random>

#include "AllocationCounter.h"

namespace {

using bench::measure;

void BM_PointGetPut(benchmark::State& state) {
    measure(state, [] {
        auto p = PxPoint::get(1, 2);
        benchmark::DoNotOptimize(p->x());
        p->put();
    });
}
BENCHMARK(BM_PointGetPut);

// What the pool saves: a new point on every use.
void BM_PointMakeBaseline(benchmark::State& state) {
    measure(state, [] {
        auto p = rt::make<PxPoint>(1, 2);
        benchmark::DoNotOptimize(p->x());
    });
}
BENCHMARK(BM_PointMakeBaseline);

void BM_PointWeakArgument(benchmark::State& state) {
    auto p = PxPoint::get(0, 0);
    measure(state, [&] {
        p->addPoint(PxPoint::weak(1, 2));
        benchmark::DoNotOptimize(p->distanceTo(PxPoint::weak(3, 4)));
    });
    p->put();
}
BENCHMARK(BM_PointWeakArgument);

void BM_RectIntersection(benchmark::State& state) {
    auto a = PxRect::get(0, 0, 10, 10);
    auto out = PxRect::get();
    measure(state, [&] {
        a->intersection(PxRect::weak(5, 5, 10, 10), out);
        benchmark::DoNotOptimize(out->width);
    });
    a->put();
    out->put();
}
BENCHMARK(BM_RectIntersection);

void BM_RandomInt(benchmark::State& state) {
    PxRandom r(1);
    measure(state, [&] { benchmark::DoNotOptimize(r.int_(0, 9)); });
}
BENCHMARK(BM_RandomInt);

// The standard library's generator of the same recurrence.
void BM_RandomIntBaseline(benchmark::State& state) {
    std::minstd_rand r(1);
    std::uniform_int_distribution<int> digits(0, 9);
    measure(state, [&] { benchmark::DoNotOptimize(digits(r)); });
}
BENCHMARK(BM_RandomIntBaseline);

void BM_RandomFloatNormal(benchmark::State& state) {
    PxRandom r(1);
    measure(state, [&] { benchmark::DoNotOptimize(r.floatNormal()); });
}
BENCHMARK(BM_RandomFloatNormal);

} // namespace
