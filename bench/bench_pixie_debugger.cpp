// What the debugger's "Tools" window costs the game while the debugger is
// hidden: a frame of 1,000 moving, turning sprites (update, draw, the
// post-draw signal, and the window's update as the debugger would call it
// every frame) with an interaction window made, against the same frame
// without one. Goal: no measurable difference.
//
//   BM_FrameWithoutInteraction: the baseline.
//   BM_FrameWithInteraction:    the same with the window made and hidden
//                               behind the invisible debugger.
//
// Figures (19 Dec, shared machine at load 30 to 35, three repetitions,
// medians): without 170 us, with 166 us a frame, no allocation in either:
// the difference is inside the noise (the hidden window's update and its
// post-draw listener each stop at the visibility test).
#include "AllocationCounter.h"
#include "SpriteScene.h"
#include "TileWorld.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/group/PxGroup.h"
#include "pixie/system/debug/PxDebugger.h"
#include "pixie/system/debug/Tooltip.h"
#include "pixie/system/debug/interaction/Interaction.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSprites = 1000;
constexpr double kStep = 1.0 / 60;

struct World {
    rt::Ref<PxCamera> camera;
    rt::Ref<PxGroup> sprites = rt::make<PxGroup>();
    rt::Ref<PxDebugger> debugger = rt::make<PxDebugger>();
    rt::Ref<Interaction> tools;

    World() {
        camera = bench::tileWorld();
        for (int i = 0; i < kSprites; ++i) {
            auto s = bench::movingSprite(i);
            s->makeGraphic(32, 32, 0xFFFFFFFF);
            sprites->add(s.get());
        }
    }

    void frame() {
        sprites->update(kStep);
        bench::drawFrame([&] { sprites->draw(); });
        PxG::signals->postDraw->dispatch0();
        if (tools) tools->update();
    }
};

World& world() {
    static World w;
    return w;
}

void BM_FrameWithoutInteraction(benchmark::State& state) {
    World& w = world();
    bench::measure(state, [&] { w.frame(); });
    state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_FrameWithInteraction(benchmark::State& state) {
    World& w = world();
    PxG::debugger->visible = false;
    Tooltip::init(w.debugger);
    w.tools = rt::make<Interaction>(w.debugger);
    w.debugger->addChild(w.tools);
    bench::measure(state, [&] { w.frame(); });
    state.SetItemsProcessed(state.iterations() * kSprites);
    w.tools->destroy();
    w.debugger->removeChild(w.tools.get());
    w.tools = nullptr;
}

} // namespace

BENCHMARK(BM_FrameWithoutInteraction)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithInteraction)->Unit(benchmark::kMicrosecond);
