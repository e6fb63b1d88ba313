// A frame of 2,000 fill bars, each following a field of its parent that
// changes every frame: the bar reads the field by name, sets its value,
// re-clips its front frame and draws back and front. Goal: no allocation per
// frame, and within a small factor of handing the same quads to the camera.
//
//   BM_DirectBarQuads: the baseline: per bar, the back frame and a front
//                      frame clipped in place by the same frame call, drawn
//                      straight to the camera from plain arrays.
//   BM_FollowingBars:  the bars' own update and draw.
#include "AllocationCounter.h"
#include "TileWorld.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/ui/PxBar.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kBars = 2000;

struct World {
    rt::Ref<PxCamera> camera;
    rt::Ref<rt::Anon> parent;
    std::vector<rt::Ref<PxBar>> bars;
    double tick = 0;

    World() {
        camera = bench::tileWorld();
        parent = rt::make<rt::Anon>();
        parent->set("health", rt::Dynamic(1.0));
        for (int i = 0; i < kBars; ++i) {
            auto bar = rt::make<PxBar>((i * 37) % 1180, (i * 53) % 700, PxBarFillDirection::RIGHT_TO_LEFT, 100, 10,
                                       rt::Dynamic(parent), "health", 0, 2);
            bar->createFilledBar(0xFF0000FF, 0xFFFF0000);
            bars.push_back(bar);
        }
    }

    // The followed field, different every frame.
    double nextHealth() {
        tick += 1;
        return 1 + std::sin(tick * 0.05);
    }
};

World& world() {
    static World w;
    return w;
}

void BM_DirectBarQuads(benchmark::State& state) {
    World& w = world();
    PxFrame* back = w.bars[0]->graphic->get_imageFrame()->get_frame();
    PxFrame* front = w.bars[0]->frontFrames->get_frame();
    rt::Ref<PxFrame> clipped = front->copyTo();
    auto rect = PxRect::get();
    std::vector<double> xs, ys;
    for (auto& b : w.bars) {
        xs.push_back(b->x);
        ys.push_back(b->y);
    }
    platform::Matrix m;
    platform::ColorTransform t;
    bench::measure(state, [&] {
        const double length = std::floor(w.nextHealth() / 2 * 100 + 0.5);
        rect->set(100 - length, 0, length, 10);
        front->clipTo(rect, clipped);
        bench::drawFrame([&] {
            for (int i = 0; i < kBars; ++i) {
                m.setTo(1, 0, 0, 1, xs[i], ys[i]);
                w.camera->drawPixels(back, nullptr, m, &t);
                w.camera->drawPixels(clipped.get(), nullptr, m, &t);
            }
        });
    });
    state.SetItemsProcessed(state.iterations() * kBars);
}

void BM_FollowingBars(benchmark::State& state) {
    World& w = world();
    bench::measure(state, [&] {
        w.parent->set("health", rt::Dynamic(w.nextHealth()));
        for (auto& b : w.bars) b->update(1.0 / 60);
        bench::drawFrame([&] {
            for (auto& b : w.bars) b->draw();
        });
    });
    state.SetItemsProcessed(state.iterations() * kBars);
}

} // namespace

BENCHMARK(BM_DirectBarQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FollowingBars)->Unit(benchmark::kMicrosecond);
