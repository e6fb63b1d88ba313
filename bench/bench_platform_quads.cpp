// CPU cost of building and submitting batched quads: one texture, one
// shader with a per-vertex alpha attribute (the engine's quad layout), the
// way a camera hands its batches to its canvas every frame.
//
//   record:  Graphics::clear + beginShaderFill (parameter snapshot) +
//            drawQuads (copying rects and transforms)
//   build:   record + replay through the renderer's funnel (CPU vertex
//            transform into the batch buffer); the batch is counted but
//            not handed to GL. The CPU cost per quad of a caller that
//            keeps its arrays and has them copied: the baseline of
//   handover: the way a camera draws: its batch arrays written quad by
//            quad (rectangle, transform, one alpha per quad) and handed to
//            the graphics instead of copied, then built as above. Goal:
//            under 10 ns a quad.
//   submit:  build + the GL draw call. With Mesa's software driver the
//            call also runs the driver's vertex work on this thread, so
//            this figure is the driver's more than ours; the bench waits
//            for GL outside the timed region.
//   bitmaps: a stage of 1,000 bitmaps of one texture rendered through the
//            display tree, batches counted but not handed to GL. The
//            uniform scene is the baseline; alternating alpha or colour
//            multipliers must cost about the same and stay one draw call.
//   frame:   the stage's "enterFrame" broadcast over a small tree.
// "allocs" counts heap allocations per iteration: a steady frame makes none;
// "gl_batches" the batches the renderer built (one GL draw call each when
// they are handed to GL).
//
// Figures (loaded machine, medians of 5, old and new binary run one after
// the other): handover 18.6 -> 9.1 ns a quad at 10,000 quads and 18.3 ->
// 8.9 at 1,000; the copying path 29.1 -> 15.4. The vertex build ran 147
// instructions a quad, now 94 (callgrind, 1,000 quads). Time per quad was
// the same at 1,000 quads (all of it in cache) as at 10,000, so the build
// waited on its instructions, not on memory. That holds on a machine under
// moderate load only: at a load of 25-29 on 8 cores the 10,000-quad figure
// was 14-18 ns for the old and the new build alike (a frame's 2.5 MB of
// arrays and vertices no longer stay near the core), while 1,000 quads
// still gave 8.6 ns against 14.1. What took the instructions away: each
// corner's x and y (and a quad's u and v) worked out as one pair in one
// SSE2 register and a corner's first four floats written as one store, the
// same operations in the same order as before, so the floats are the same;
// quads index their corners from a pattern kept across frames while their
// batch holds only quads (no indices written per quad); and a handed-over
// batch, which never shares its batch with another command, gives the
// object's alpha and colour transform to GL once instead of in every vertex
// (20 bytes a vertex instead of 24 here).
#include "AllocationCounter.h"

#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shader.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "tests/platform/gl/OffscreenGL.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace platform;
using testing::OffscreenGL;

struct Scene {
    std::vector<double> rects, transforms, alphas;
    rt::Ref<Shader> shader;
    rt::Ref<Graphics> graphics = rt::make<Graphics>();

    explicit Scene(int quads) {
        shader = rt::make<Shader>(testing::kAlphaQuadFragment, testing::kAlphaQuadVertex);
        shader->bitmap()->input = rt::make<BitmapData>(256, 256, true, 0xFFFFFFFF);
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> pos(0, 1200), frame(0, 200);
        for (int i = 0; i < quads; ++i) {
            rects.insert(rects.end(), {frame(rng), frame(rng), 32, 32});
            transforms.insert(transforms.end(), {1, 0, 0, 1, pos(rng), pos(rng) * 0.6});
            for (int k = 0; k < 4; ++k) alphas.push_back(1.0);
        }
    }

    void record() {
        Graphics& g = *graphics;
        g.clear();
        shader->floatParameter("alpha")->value = alphas;
        g.beginShaderFill(shader);
        g.drawQuads(rects, nullptr, &transforms);
    }
};

// The benchmarks' shared renderer; null (the benchmark skipped) when the
// machine offers no GL.
Renderer* renderer(benchmark::State& state) {
    static OffscreenGL gl = [] {
        OffscreenGL g;
        g.open(1280, 720);
        return g;
    }();
    if (!gl.renderer) state.SkipWithError("no GL context");
    return gl.renderer.get();
}

void reportTimePerQuad(benchmark::State& state) {
    state.counters["time_per_quad"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

// Heap allocations per iteration since `before` was read.
void reportAllocations(benchmark::State& state, long before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::allocations.load() - before),
                                                  benchmark::Counter::kAvgIterations);
}

void BM_RecordQuads(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.record();
        benchmark::DoNotOptimize(scene.graphics->commands().data());
    }
    reportTimePerQuad(state);
}
BENCHMARK(BM_RecordQuads)->Arg(10000);

// One frame of the scene through the renderer's funnel.
void frame(Scene& scene, Renderer& r) {
    static const RenderState root;
    scene.record();
    r.submitGraphicsForBench(*scene.graphics, root, 1280, 720);
}

void BM_RecordAndBuildQuads(benchmark::State& state) {
    Renderer* r = renderer(state);
    if (!r) return;
    Scene scene(static_cast<int>(state.range(0)));
    r->setDiscardDraws(true);
    // One warm-up frame sizes the reused buffers.
    frame(scene, *r);
    const long before = bench::allocations.load();
    for (auto _ : state) frame(scene, *r);
    reportAllocations(state, before);
    r->setDiscardDraws(false);
    state.counters["gl_batches"] = r->drawCalls();
    reportTimePerQuad(state);
}
BENCHMARK(BM_RecordAndBuildQuads)->Arg(10000)->Arg(1000);

// The camera's way: arrays refilled every frame and handed over.
struct HandedScene : Scene {
    Graphics::QuadArrays arrays;
    std::vector<double> quadAlphas;
    int alphaParameter = -1;

    explicit HandedScene(int quads) : Scene(quads), quadAlphas(static_cast<size_t>(quads), 1.0) {
        alphaParameter = shader->floatParameter("alpha")->index;
        shader->floatParameter("alpha")->value.reset();
    }

    void record() {
        Graphics& g = *graphics;
        g.clear();
        g.beginShaderFill(shader);
        const size_t quads = quadAlphas.size();
        for (size_t q = 0; q < quads; ++q) {
            const double* r = rects.data() + q * 4;
            const double* t = transforms.data() + q * 6;
            double* rOut = arrays.rects.extend(4);
            for (int k = 0; k < 4; ++k) rOut[k] = r[k];
            double* tOut = arrays.transforms.extend(6);
            for (int k = 0; k < 6; ++k) tOut[k] = t[k];
            *arrays.perQuad[0].values.extend(1) = quadAlphas[q];
        }
        arrays.perQuad[0].parameter = alphaParameter;
        arrays.perQuad[0].components = 1;
        g.drawQuads(arrays);
    }
};

void BM_HandOverAndBuildQuads(benchmark::State& state) {
    Renderer* r = renderer(state);
    if (!r) return;
    HandedScene scene(static_cast<int>(state.range(0)));
    static const RenderState root;
    auto oneFrame = [&] {
        scene.record();
        r->submitGraphicsForBench(*scene.graphics, root, 1280, 720);
    };
    r->setDiscardDraws(true);
    // Two warm-up frames: the arrays travel between two sets of storage.
    oneFrame();
    oneFrame();
    const long before = bench::allocations.load();
    for (auto _ : state) oneFrame();
    reportAllocations(state, before);
    r->setDiscardDraws(false);
    state.counters["gl_batches"] = r->drawCalls();
    reportTimePerQuad(state);
}
BENCHMARK(BM_HandOverAndBuildQuads)->Arg(10000)->Arg(1000);

void BM_RecordAndSubmitQuads(benchmark::State& state) {
    Renderer* r = renderer(state);
    if (!r) return;
    Scene scene(static_cast<int>(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        frame(scene, *r);
        if (++n % 16 == 0) {
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
    }
    glFinish();
    state.counters["gl_batches"] = r->drawCalls();
    reportTimePerQuad(state);
}
BENCHMARK(BM_RecordAndSubmitQuads)->Arg(10000)->Arg(1000);

// Arg 0: every bitmap alike; 1: alpha alternates; 2: colour multipliers
// alternate.
void BM_StageBitmaps(benchmark::State& state) {
    Renderer* r = renderer(state);
    if (!r) return;
    const int variant = static_cast<int>(state.range(0));
    auto stage = rt::make<Stage>(320, 200);
    auto tex = rt::make<BitmapData>(8, 8, true, 0xFF4080C0);
    for (int i = 0; i < 1000; ++i) {
        auto b = rt::make<Bitmap>(tex);
        b->setX((i % 40) * 8);
        b->setY((i / 40) * 8);
        if (variant == 1) b->setAlpha(i % 2 ? 0.5 : 1.0);
        if (variant == 2)
            b->setColorTransform(i % 2 ? ColorTransform(0.25, 1, 0.5, 1) : ColorTransform(1, 0.5, 0.25, 1));
        stage->addChild(b);
    }
    r->setDiscardDraws(true);
    stage->render(*r);
    const long before = bench::allocations.load();
    for (auto _ : state) stage->render(*r);
    reportAllocations(state, before);
    state.counters["gl_batches"] = r->drawCalls();
    r->setDiscardDraws(false);
}
BENCHMARK(BM_StageBitmaps)->Arg(0)->Arg(1)->Arg(2);

// The stage's frame event over a game-like tree: the stage and a game sprite
// with a few listeners each, cameras below that do not listen.
void BM_StageEnterFrame(benchmark::State& state) {
    auto stage = rt::make<Stage>(1280, 720);
    auto game = rt::make<Sprite>();
    stage->addChild(game);
    for (int i = 0; i < 4; ++i) {
        auto camera = rt::make<Sprite>();
        camera->addChild(rt::make<Sprite>());
        game->addChild(camera);
    }
    long heard = 0;
    for (int i = 0; i < 3; ++i) stage->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++heard; });
    game->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++heard; });
    stage->enterFrame();
    const long before = bench::allocations.load();
    for (auto _ : state) stage->enterFrame();
    reportAllocations(state, before);
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_StageEnterFrame);

} // namespace
