// Objects move every frame, often by the thousand: the motion step and the
// on-screen test must not allocate ("allocs", goal 0), and an update should
// cost a small multiple of the three computeVelocity calls it makes, which
// run here as the baseline.
//
// The update half of a frame of 10,000 sprites, held by a group as a state
// holds them (the draw half is bench_pixie_sprite.cpp's):
//   BM_MovingSpritesUpdate:   moving, turning sprites (motion and angle);
//   BM_AnimatedSpritesUpdate: the same sprites each playing a looping clip of
//                             a four-frame strip, so frames change every
//                             few steps: the difference is the animation's
//                             advance;
//   BM_MotionArraysBaseline:  the baseline, the same motion on plain arrays.
//     Under callgrind, a frame change (about one step in three) costs some
//     ten first-level misses: the frame copy's own lines, its offset and
//     source-size points, its two matrix lists and its scratch matrix; a
//     step of a turning sprite two more for the controller and the clip.
//     Since the copy's offset and source size live in the copy itself (18
//     Dec, slower shared machine, load 7 to 33): animated 1.05 ms before,
//     0.76-0.79 ms after; moving 0.20 ms before, 0.21-0.22 ms after (the
//     arrays baseline 19-20 us both times).
// And a group of idle members (PxBasic, which does nothing in its update):
//   BM_GroupUpdateIdle:       the group's update pass, per member;
//   BM_VectorUpdateBaseline:  the same checks and calls over a plain vector.
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxGroup.h"
#include "pixie/math/PxVelocity.h"
#include "platform/bitmap/BitmapData.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "TileWorld.h"
#include "SpriteScene.h"

#include <vector>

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

// --- 10,000 sprites, the update half -------------------------------------------

constexpr int kSprites = 10000;
constexpr double kStep = 1.0 / 60;

using bench::speedX;
using bench::speedY;
using bench::turn;

struct Sprites {
    rt::Ref<PxGroup> moving = rt::make<PxGroup>(), animated = rt::make<PxGroup>();

    Sprites() {
        bench::tileWorld();
        auto strip = rt::make<platform::BitmapData>(128, 32, true, 0xFFFFFFFF);
        for (int i = 0; i < kSprites; ++i) make(i, *moving)->makeGraphic(32, 32, 0xFFFFFFFF);
        for (int i = 0; i < kSprites; ++i) bench::spin(*make(i, *animated), strip, i);
    }
    static PxSprite* make(int i, PxGroup& group) {
        auto s = bench::movingSprite(i);
        group.add(s.get());
        return s.get();
    }
};

Sprites& sprites() {
    static Sprites s;
    return s;
}

void perSprite(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kSprites); }

void BM_MovingSpritesUpdate(benchmark::State& state) {
    Sprites& s = sprites();
    measure(state, [&] { s.moving->update(kStep); });
    perSprite(state);
}
BENCHMARK(BM_MovingSpritesUpdate)->Unit(benchmark::kMicrosecond);

void BM_AnimatedSpritesUpdate(benchmark::State& state) {
    Sprites& s = sprites();
    measure(state, [&] { s.animated->update(kStep); });
    perSprite(state);
}
BENCHMARK(BM_AnimatedSpritesUpdate)->Unit(benchmark::kMicrosecond);

void BM_MotionArraysBaseline(benchmark::State& state) {
    std::vector<double> xs, ys, vxs, vys, angles, turns;
    for (int i = 0; i < kSprites; ++i) {
        xs.push_back((i * 37) % 1248);
        ys.push_back((i * 53) % 688);
        vxs.push_back(speedX(i));
        vys.push_back(speedY(i));
        angles.push_back(0);
        turns.push_back(turn(i));
    }
    measure(state, [&] {
        for (int i = 0; i < kSprites; ++i) {
            angles[i] += turns[i] * kStep;
            double x = xs[i] + vxs[i] * kStep, y = ys[i] + vys[i] * kStep;
            if (x > 1280) x -= 1312;
            else if (x < -32) x += 1312;
            if (y > 720) y -= 752;
            else if (y < -32) y += 752;
            xs[i] = x;
            ys[i] = y;
        }
        benchmark::DoNotOptimize(xs.data());
        benchmark::DoNotOptimize(angles.data());
    });
    perSprite(state);
}
BENCHMARK(BM_MotionArraysBaseline)->Unit(benchmark::kMicrosecond);

// --- a group of idle members -------------------------------------------------------

constexpr int kIdle = 10000;

void perMember(benchmark::State& state) {
    state.counters["ns_per_member"] = benchmark::Counter(static_cast<double>(state.iterations()) * kIdle,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GroupUpdateIdle(benchmark::State& state) {
    auto group = rt::make<PxGroup>();
    for (int i = 0; i < kIdle; ++i) group->add(rt::make<PxBasic>());
    measure(state, [&] { group->update(kStep); });
    perMember(state);
    group->destroy();
}
BENCHMARK(BM_GroupUpdateIdle);

void BM_VectorUpdateBaseline(benchmark::State& state) {
    std::vector<rt::Ref<PxBasic>> members;
    for (int i = 0; i < kIdle; ++i) members.push_back(rt::make<PxBasic>());
    measure(state, [&] {
        for (const auto& b : members)
            if (b->exists && b->active) b->update(kStep);
    });
    perMember(state);
}
BENCHMARK(BM_VectorUpdateBaseline);

} // namespace
