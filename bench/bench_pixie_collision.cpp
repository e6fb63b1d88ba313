// Pixel-exact overlap runs per pair of sprites a game asks about, often
// every frame. Unturned sprites must allocate nothing ("allocs", goal 0) and
// cost little more than the work they cannot skip: redrawing both frames and
// scanning the overlap's alphas straight from the bitmaps (the baseline).
// Turned ones borrow their canvases from the bitmap pool, whose get and put
// are measured against making a new bitmap each time.
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/util/PxBitmapDataPool.h"
#include "pixie/util/PxCollision.h"
#include "platform/bitmap/BitmapData.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

namespace {

using bench::measure;

// Two 64 × 64 sprites overlapping by half their width, opaque only where
// the other is clear: every pixel of the overlap is read and none hits.
struct Pair {
    rt::Ref<PxSprite> a, b;
    Pair(double angle) {
        PxG::staticInit();
        PxG::renderTile = true;
        a = sprite(0, 0xFFFFFFFF, 0);
        b = sprite(32, 0, 0xFFFFFFFF);
        a->set_angle(angle);
    }
    static rt::Ref<PxSprite> sprite(double x, uint32_t left, uint32_t right) {
        auto bitmap = rt::make<platform::BitmapData>(64, 64, true, left);
        bitmap->fillRect(platform::Rectangle(32, 0, 32, 64), right);
        auto s = rt::make<PxSprite>(x, 0);
        s->set_pixels(bitmap);
        return s;
    }
};

void BM_PixelPerfectCheck(benchmark::State& state) {
    Pair pair(0);
    measure(state, [&] { benchmark::DoNotOptimize(PxCollision::pixelPerfectCheck(pair.a.get(), pair.b.get())); });
}
BENCHMARK(BM_PixelPerfectCheck);

// Baseline: the two frame redraws the check must make, then the same
// 32 × 64 overlap scanned straight from the bitmaps.
void BM_RawAlphaScan(benchmark::State& state) {
    Pair pair(0);
    measure(state, [&] {
        pair.a->drawFrame();
        pair.b->drawFrame();
        const platform::BitmapData &a = *pair.a->framePixels, &b = *pair.b->framePixels;
        bool hit = false;
        for (int y = 0; y < 64 && !hit; ++y)
            for (int x = 0; x < 32 && !hit; ++x) hit = (a.getPixel32(32 + x, y) >> 24) && (b.getPixel32(x, y) >> 24);
        benchmark::DoNotOptimize(hit);
    });
}
BENCHMARK(BM_RawAlphaScan);

void BM_PixelPerfectCheckTurned(benchmark::State& state) {
    Pair pair(30);
    PxBitmapDataPool::clear();
    measure(state, [&] { benchmark::DoNotOptimize(PxCollision::pixelPerfectCheck(pair.a.get(), pair.b.get())); });
}
BENCHMARK(BM_PixelPerfectCheckTurned);

void BM_PoolGetPut(benchmark::State& state) {
    PxBitmapDataPool::clear();
    measure(state, [&] { PxBitmapDataPool::put(PxBitmapDataPool::get(96, 96, true, 0u)); });
}
BENCHMARK(BM_PoolGetPut);

// Baseline: a new scratch bitmap each time.
void BM_NewBitmap(benchmark::State& state) {
    measure(state, [&] { benchmark::DoNotOptimize(rt::make<platform::BitmapData>(96, 96, true, 0u)); });
}
BENCHMARK(BM_NewBitmap);

} // namespace
