// A frame of 10,000 sprites-as-quads through one camera: lock (stack
// cleared, background), one drawPixels per sprite with its own matrix and
// an alpha that changes from sprite to sprite, render (batches become
// canvas commands), unlock (a flash over them). Goals: under 2 ms of CPU per
// frame and no allocation per frame. BM_CameraFrameBuilt's time_per_quad
// (quad record plus vertex build) is the engine's side of the figure whose
// goal, under 10 ns a quad, belongs to the platform's own hand-over build
// (bench_platform_quads, BM_HandOverAndBuildQuads/10000): read the two side
// by side for what the camera adds. The camera's
// batches reach the canvas by hand-over, not by copy; "camera_draw_items"
// counts those batches, "gl_batches" the renderer's (GL draw calls).
//
//   BM_RawQuads:         the baseline, the platform's own call: clear the
//                        canvas and record one shader fill and drawQuads of
//                        arrays built in advance.
//   BM_CameraFrame:      the engine's frame as the game object runs it.
//   BM_CameraFrameBuilt: the same, then the canvas replayed through the
//                        renderer's funnel (vertices transformed on the
//                        CPU, batches counted, nothing handed to GL): the
//                        whole CPU cost of the frame's quads.
#include "AllocationCounter.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/graphics/tile/PxDrawQuadsItem.h"
#include "pixie/math/PxRect.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"
#include "tests/platform/gl/OffscreenGL.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSprites = 10000;

struct World {
    rt::Ref<PxGraphic> graphic;
    PxFrame* frame = nullptr;
    rt::Ref<PxCamera> camera;
    std::vector<platform::Matrix> placements;
    std::vector<platform::ColorTransform> transforms;

    World() {
        PxG::staticInit();
        PxG::width = PxG::initialWidth = 1280;
        PxG::height = PxG::initialHeight = 720;
        graphic = PxGraphic::fromBitmapData(rt::make<platform::BitmapData>(32, 32, true, 0xFFFFFFFF), true);
        frame = graphic->get_imageFrame()->getByIndex(0);
        PxG::cameras = rt::make<CameraFrontEnd>();
        PxG::cameras->reset();
        camera = PxG::camera;
        camera->flash(0x80FFFFFF, 100);
        for (int i = 0; i < kSprites; ++i) {
            placements.emplace_back(1, 0, 0, 1, (i * 37) % 1248, (i * 53) % 688);
            transforms.emplace_back(1, 1, 1, 0.25 + (i % 4) * 0.25);
        }
    }

    void frameOfSprites() {
        PxDrawBaseItem::drawCalls = 0;
        PxG::cameras->lock();
        for (int i = 0; i < kSprites; ++i) camera->drawPixels(frame, nullptr, placements[i], &transforms[i]);
        PxG::cameras->render();
        PxG::cameras->unlock();
    }
};

World& world() {
    static World w;
    return w;
}

void report(benchmark::State& state, long before, long frames) {
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames) : 0;
    state.counters["camera_draw_items"] = PxDrawBaseItem::drawCalls;
    state.counters["time_per_quad"] = benchmark::Counter(static_cast<double>(frames) * kSprites,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(frames * kSprites);
}

void BM_RawQuads(benchmark::State& state) {
    World& w = world();
    // The quads the camera builds, made once, with an alpha per corner.
    std::vector<double> rects, transforms, alphas;
    const PxRect& r = *w.frame->frame;
    for (int i = 0; i < kSprites; ++i) {
        const platform::Matrix& m = w.placements[static_cast<size_t>(i)];
        rects.insert(rects.end(), {r.x, r.y, r.width, r.height});
        transforms.insert(transforms.end(), {m.a, m.b, m.c, m.d, m.tx, m.ty});
        alphas.insert(alphas.end(), 4, w.transforms[static_cast<size_t>(i)].alphaMultiplier);
    }
    auto shader = rt::make<PxGraphicsShader>();
    shader->bitmap->input = w.graphic->bitmap;
    shader->alpha->value = alphas;
    auto canvas = rt::make<platform::Sprite>();
    long before = bench::allocations.load(), frames = 0;
    for (auto _ : state) {
        canvas->graphics().clear();
        canvas->graphics().beginShaderFill(shader);
        canvas->graphics().drawQuads(rects.data(), rects.size(), nullptr, 0, transforms.data(), transforms.size());
        benchmark::DoNotOptimize(canvas->graphics().commands().data());
        if (frames++ == 0) before = bench::allocations.load();
    }
    report(state, before, frames - 1);
}

void BM_CameraFrame(benchmark::State& state) {
    World& w = world();
    w.frameOfSprites(); // first frame: pools and arrays grow
    long before = bench::allocations.load(), frames = 0;
    for (auto _ : state) {
        w.frameOfSprites();
        ++frames;
    }
    report(state, before, frames);
}

void BM_CameraFrameBuilt(benchmark::State& state) {
    static platform::testing::OffscreenGL gl = [] {
        platform::testing::OffscreenGL g;
        g.open(1280, 720);
        return g;
    }();
    if (!gl.renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    World& w = world();
    platform::RenderState root;
    gl.renderer->setDiscardDraws(true);
    w.frameOfSprites();
    gl.renderer->submitGraphicsForBench(w.camera->canvas->graphics(), root, 1280, 720);
    long before = bench::allocations.load(), frames = 0;
    for (auto _ : state) {
        w.frameOfSprites();
        gl.renderer->submitGraphicsForBench(w.camera->canvas->graphics(), root, 1280, 720);
        ++frames;
    }
    report(state, before, frames);
    state.counters["gl_batches"] = gl.renderer->drawCalls();
    gl.renderer->setDiscardDraws(false);
}

} // namespace

BENCHMARK(BM_RawQuads)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CameraFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CameraFrameBuilt)->Unit(benchmark::kMicrosecond);
