// A step of the mouse-event manager over many registrations, several of them
// under the pointer (mouseChildren, so none shields the rest). Goal: no
// allocation per step while nothing is clicked; the baseline hit-tests the
// same objects directly, so the ratio is the price of the registrations,
// the camera-view test and the over and out bookkeeping.
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/mouse/PxMouseEventManager.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <vector>

namespace {

struct Scene {
    explicit Scene(int count) {
        PxG::staticInit();
        PxG::mouse = rt::make<PxMouse>();
        PxG::mouse->setGlobalScreenPositionUnsafe(50, 50);
        cameras = rt::make<PxCameraList>();
        cameras->push(rt::make<PxCamera>(0, 0, 640, 480, 1));
        for (int i = 0; i < count; ++i) {
            // Every tenth box lies under the pointer.
            const double at = i % 10 == 0 ? 0 : 200;
            auto o = rt::make<PxObject>(at, at, 100, 100);
            o->set_cameras(cameras);
            objects.push_back(o);
        }
    }
    ~Scene() { PxG::mouse = nullptr; }
    rt::Ref<PxCameraList> cameras;
    std::vector<rt::Ref<PxObject>> objects;
};

void BM_MouseEventManagerStep(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    auto manager = rt::make<PxMouseEventManager>();
    int overs = 0;
    const PxMouseEvent::Callback over([&](PxObject*) { ++overs; });
    for (const auto& o : scene.objects) manager->add(o.get(), nullptr, nullptr, over, over, true);
    bench::measure(state, [&] { manager->update(1.0 / 60); });
    state.SetItemsProcessed(state.iterations() * state.range(0));
    benchmark::DoNotOptimize(overs);
    manager->destroy();
}

void BM_DirectHitTestBaseline(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    auto point = PxPoint::get(0, 0);
    PxCamera* camera = scene.cameras->at(0);
    int hits = 0;
    bench::measure(state, [&] {
        PxG::mouse->getWorldPosition(camera, point);
        for (const auto& o : scene.objects)
            if (o->overlapsPoint(point, true, camera)) ++hits;
    });
    state.SetItemsProcessed(state.iterations() * state.range(0));
    benchmark::DoNotOptimize(hits);
    point->put();
}

} // namespace

BENCHMARK(BM_MouseEventManagerStep)->Arg(1000);
BENCHMARK(BM_DirectHitTestBaseline)->Arg(1000);
