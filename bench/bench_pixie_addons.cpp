// Afterimage trails, trail areas and waved effect sprites, each frame after
// frame. Goal: no allocation per frame once warm, and within a small factor
// of doing the same drawing by hand in the same binary.
//
//   BM_DirectCopies:   baseline: ten sprites placed by hand each frame at
//                      the positions a trail would give them, and drawn.
//   BM_Trail:          a trail of ten copies following a moving sprite.
//   BM_DirectStamps:   baseline: a bitmap faded by a colour transform and
//                      twenty frames drawn into it straight.
//   BM_TrailArea:      a trail area stamping twenty moving sprites.
//   BM_DirectWave:     baseline: rows of a 100 x 50 image copied at sine
//                      offsets (the library sine) into a kept bitmap.
//   BM_WaveSprite:     an effect sprite showing that image through a wave.
#include "AllocationCounter.h"
#include "TileWorld.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/addons/effects/PxTrail.h"
#include "pixie/addons/effects/PxTrailArea.h"
#include "pixie/addons/effects/chainable/PxEffectSprite.h"
#include "pixie/addons/effects/chainable/PxWaveEffect.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "platform/bitmap/BitmapData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kCopies = 10;
constexpr int kStamped = 20;

rt::Ref<PxSprite> square(double x, double y, int w, int h) {
    auto s = rt::make<PxSprite>(x, y);
    s->makeGraphic(w, h, 0xFFFF8000, true);
    return s;
}

struct World {
    rt::Ref<PxCamera> camera;
    rt::Ref<PxSprite> target;
    rt::Ref<PxTrail> trail;
    std::vector<rt::Ref<PxSprite>> copies;
    rt::Ref<PxTrailArea> area;
    std::vector<rt::Ref<PxSprite>> brushes;
    rt::Ref<PxSprite> waved;
    rt::Ref<PxEffectSprite> waveSprite;
    double tick = 0;

    World() {
        camera = bench::tileWorld();
        target = square(100, 100, 64, 64);
        trail = rt::make<PxTrail>(target, rt::Dynamic(), kCopies, 1, 0.5, 0.04);
        for (int i = 0; i < kCopies; ++i) copies.push_back(square(0, 0, 64, 64));
        area = rt::make<PxTrailArea>(0, 0, 640, 360, 0.8, 1);
        for (int i = 0; i < kStamped; ++i) {
            brushes.push_back(square(i * 30, i * 15, 16, 16));
            area->add(brushes.back().get());
        }
        waved = square(0, 0, 100, 50);
        waveSprite = rt::make<PxEffectSprite>(waved, rt::make<rt::Array>(rt::Array{rt::Dynamic(rt::make<PxWaveEffect>())}));
        // Warm: the trail's records full, the effect's bitmaps made.
        for (int i = 0; i < kCopies + 2; ++i) step();
    }

    double step() {
        tick += 1;
        const double x = 600 + 300 * std::sin(tick * 0.05);
        target->set_x(x);
        for (int i = 0; i < kStamped; ++i) brushes[i]->set_x(std::fmod(tick * 3 + i * 30, 620));
        return x;
    }
};

World& world() {
    static World w;
    return w;
}

void BM_DirectCopies(benchmark::State& state) {
    World& w = world();
    std::vector<double> xs(kCopies, 0);
    bench::measure(state, [&] {
        for (int i = kCopies - 1; i > 0; --i) xs[i] = xs[i - 1];
        xs[0] = w.step();
        bench::drawFrame([&] {
            for (int i = 0; i < kCopies; ++i) {
                w.copies[i]->set_x(xs[i]);
                w.copies[i]->set_y(100);
                w.copies[i]->draw();
            }
        });
    });
}

void BM_Trail(benchmark::State& state) {
    World& w = world();
    bench::measure(state, [&] {
        w.step();
        w.trail->update(1.0 / 60);
        bench::drawFrame([&] { w.trail->draw(); });
    });
}

void BM_DirectStamps(benchmark::State& state) {
    World& w = world();
    auto bitmap = rt::make<platform::BitmapData>(640, 360, true, 0);
    platform::Matrix m;
    const platform::ColorTransform fade(1, 1, 1, 0.8);
    for (auto& b : w.brushes) b->updateFramePixels();
    bench::measure(state, [&] {
        w.step();
        bitmap->colorTransform(bitmap->rect(), fade);
        for (auto& b : w.brushes) {
            m.setTo(1, 0, 0, 1, b->x, b->y);
            bitmap->draw(*b->framePixels, &m);
        }
    });
}

void BM_TrailArea(benchmark::State& state) {
    World& w = world();
    bench::measure(state, [&] {
        w.step();
        bench::drawFrame([&] { w.area->draw(); });
    });
}

void BM_DirectWave(benchmark::State& state) {
    World& w = world();
    w.waved->updateFramePixels();
    const platform::BitmapData& source = *w.waved->framePixels;
    auto out = rt::make<platform::BitmapData>(120, 50, true, 0);
    double time = 0;
    bench::measure(state, [&] {
        time += 0.05;
        out->fillRect(out->rect(), 0);
        for (int p = 0; p < 50; ++p)
            out->copyPixels(source, platform::Rectangle(0, p, 100, 1),
                            platform::Point(10 + 10 * std::sin(p / 5.0 + time), p));
        benchmark::DoNotOptimize(out->pixels());
    });
}

void BM_WaveSprite(benchmark::State& state) {
    World& w = world();
    bench::measure(state, [&] {
        w.waveSprite->update(1.0 / 60);
        bench::drawFrame([&] { w.waveSprite->draw(); });
    });
}

} // namespace

BENCHMARK(BM_DirectCopies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Trail)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectStamps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrailArea)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectWave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WaveSprite)->Unit(benchmark::kMicrosecond);
