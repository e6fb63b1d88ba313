// Objects move every frame, often by the hundred: the motion step and the
// on-screen test must not allocate ("allocs", goal 0), and an update should
// cost a small multiple of the three computeVelocity calls it makes, which
// run here as the baseline.
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/math/PxVelocity.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

namespace {

using bench::measure;

void BM_ComputeVelocityThreeAxes(benchmark::State& state) {
    double vx = 100, vy = -50, va = 10;
    measure(state, [&] {
        vx = PxVelocity::computeVelocity(vx, 0, 5, 10000, 1.0 / 60);
        vy = PxVelocity::computeVelocity(vy, 20, 0, 10000, 1.0 / 60);
        va = PxVelocity::computeVelocity(va, 0, 1, 10000, 1.0 / 60);
        benchmark::DoNotOptimize(vx + vy + va);
    });
}
BENCHMARK(BM_ComputeVelocityThreeAxes);

void BM_ObjectUpdate(benchmark::State& state) {
    auto o = rt::make<PxObject>(10, 20, 30, 40);
    o->velocity->set(100, -50);
    o->acceleration->set(0, 20);
    o->drag->set(5, 0);
    o->angularVelocity = 10;
    measure(state, [&] {
        o->update(1.0 / 60);
        benchmark::DoNotOptimize(o->x);
    });
}
BENCHMARK(BM_ObjectUpdate);

void BM_ObjectIsOnScreen(benchmark::State& state) {
    PxG::staticInit();
    PxG::width = 1280;
    PxG::height = 720;
    auto camera = rt::make<PxCamera>();
    camera->scroll->set(3, 4);
    auto o = rt::make<PxObject>(10, 20, 30, 40);
    measure(state, [&] { benchmark::DoNotOptimize(o->isOnScreen(camera.get())); });
}
BENCHMARK(BM_ObjectIsOnScreen);

} // namespace
