// Every sprite drawn asks its frame for the drawing matrix once per frame.
// The plain case is a copy of six cached numbers, so it must cost about what
// loading the matrix directly costs (the baseline) and allocate nothing; a
// mirrored draw adds one flip.
#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

namespace {

struct Scene {
    Scene() {
        PxG::renderTile = true;
        PxG::renderBlit = false;
        if (!PxG::bitmap) PxG::bitmap = rt::make<BitmapFrontEnd>();
        graphic = PxGraphic::fromRectangle(64, 64, 0xFFFFFFFF, true);
        frame = graphic->get_imageFrame()->get_frame();
        frame->offset->set(3, 4);
        frame->cacheFrameMatrix();
    }
    rt::Ref<PxGraphic> graphic;
    rt::Ref<PxFrame> frame;
    rt::Ref<PxMatrix> matrix = rt::make<PxMatrix>();
};

using bench::measure;

void BM_LoadCachedMatrixDirectly(benchmark::State& state) {
    Scene s;
    const std::vector<double>& m = s.frame->tileMatrix;
    measure(state, [&] {
        s.matrix->setTo(m[0], m[1], m[2], m[3], m[4], m[5]);
        benchmark::DoNotOptimize(s.matrix->tx);
    });
}
BENCHMARK(BM_LoadCachedMatrixDirectly);

void BM_PrepareMatrix(benchmark::State& state) {
    Scene s;
    measure(state, [&] { benchmark::DoNotOptimize(s.frame->prepareMatrix(s.matrix)); });
}
BENCHMARK(BM_PrepareMatrix);

void BM_PrepareMatrixMirrored(benchmark::State& state) {
    Scene s;
    measure(state, [&] { benchmark::DoNotOptimize(s.frame->prepareMatrix(s.matrix, 0, true)); });
}
BENCHMARK(BM_PrepareMatrixMirrored);

} // namespace
