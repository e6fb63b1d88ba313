// Pooled points and rectangles and the random generator are used many times
// a frame. Once the pools hold values, taking, using and giving them back
// must not allocate: each benchmark reports its allocations per iteration
// ("allocs", goal 0).
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRandom.h"
#include "pixie/math/PxRect.h"

#include <benchmark/benchmark.h>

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

void BM_RandomFloatNormal(benchmark::State& state) {
    PxRandom r(1);
    measure(state, [&] { benchmark::DoNotOptimize(r.floatNormal()); });
}
BENCHMARK(BM_RandomFloatNormal);

} // namespace
