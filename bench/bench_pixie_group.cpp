// Updating and drawing a group of idle members: the cost the frame loop pays
// per object before any object does work of its own. Goal: no allocation
// per frame and under 20 ns per member; the baseline walks a plain vector of
// the same members with the same checks.
#include "pixie/PxCamera.h"
#include "pixie/group/PxGroup.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

namespace {

void runFrames(benchmark::State& state, bool ownCameras) {
    const int count = static_cast<int>(state.range(0));
    auto group = rt::make<PxGroup>();
    for (int i = 0; i < count; ++i) group->add(rt::make<PxBasic>());
    PxCamera::_defaultCameras = rt::Ref<PxCameraList>(new PxCameraList{rt::make<PxCamera>()});
    if (ownCameras) group->set_cameras(rt::Ref<PxCameraList>(new PxCameraList{rt::make<PxCamera>()}));

    long before = bench::allocations.load();
    long frames = 0;
    for (auto _ : state) {
        group->update(1.0 / 60.0);
        group->draw();
        ++frames;
    }
    const long allocations = bench::allocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
    state.counters["ns_per_member"] =
        benchmark::Counter(static_cast<double>(frames) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(frames * count);
    group->destroy();
    PxCamera::_defaultCameras = nullptr;
}

void BM_GroupUpdateDraw(benchmark::State& state) { runFrames(state, false); }

void BM_VectorUpdateDrawBaseline(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<rt::Ref<PxBasic>> members;
    for (int i = 0; i < count; ++i) members.push_back(rt::make<PxBasic>());
    PxCamera::_defaultCameras = rt::Ref<PxCameraList>(new PxCameraList{rt::make<PxCamera>()});
    long frames = 0;
    for (auto _ : state) {
        for (const auto& b : members)
            if (b->exists && b->active) b->update(1.0 / 60.0);
        for (const auto& b : members)
            if (b->exists && b->visible) b->draw();
        ++frames;
    }
    state.counters["ns_per_member"] =
        benchmark::Counter(static_cast<double>(frames) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(frames * count);
    PxCamera::_defaultCameras = nullptr;
}
void BM_GroupUpdateDrawOwnCameras(benchmark::State& state) { runFrames(state, true); }

} // namespace

BENCHMARK(BM_GroupUpdateDraw)->Arg(10000);
BENCHMARK(BM_GroupUpdateDrawOwnCameras)->Arg(10000);
BENCHMARK(BM_VectorUpdateDrawBaseline)->Arg(10000);
