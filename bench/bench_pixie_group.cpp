// Updating and drawing a group of idle members: the cost the frame loop pays
// per object before any object does work of its own. Goal: no allocation
// per frame and under 3 ns per member (update and draw together); the
// baseline walks a plain vector of the same members with the same checks
// and calls.
//
// Figures (loaded machine, medians of 5): 3.5 ns a member before, beside
// the baseline's 3.4 in the same binary; 2.2-2.3 ns since the group keeps a
// dense record of the slots holding plain PxBasic members (whose class is
// fixed for life) and passes over a slot that still shows its recorded
// member without reading the member at all, beside the baseline's 3.8.
// The record holds its members, so a freed member's address cannot come
// back as another object in the same slot unnoticed.
//
// The same pair over idle PxSprite members (one shared 8 x 8 graphic,
// nothing moving, outside the camera's view, as a stage's sprites wait
// before they come into sight): BM_GroupUpdateDrawSprites beside
// BM_VectorUpdateDrawSpritesBaseline. Goal: within 1.5 times the vector
// walk.
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "platform/bitmap/BitmapData.h"
#include "pixie/group/PxGroup.h"
#include "pixie/group/PxSpriteGroup.h"

#include <benchmark/benchmark.h>

#include <type_traits>

#include "AllocationCounter.h"

namespace {

template <class Member>
rt::Ref<Member> idleMember() {
    if constexpr (std::is_same_v<Member, PxSprite>) {
        static const rt::Ref<platform::BitmapData> shared = [] {
            // Graphics live in the engine's bitmap cache.
            PxG::staticInit();
            return rt::make<platform::BitmapData>(8, 8, true, 0xFFFFFFFF);
        }();
        auto sprite = rt::make<PxSprite>(-10000, -10000);
        sprite->loadGraphic(rt::Dynamic(shared.get()));
        return sprite;
    } else {
        return rt::make<Member>();
    }
}

template <class Member = PxBasic>
void runFrames(benchmark::State& state, bool ownCameras) {
    const int count = static_cast<int>(state.range(0));
    auto group = rt::make<PxGroup>();
    for (int i = 0; i < count; ++i) group->add(idleMember<Member>());
    PxCamera::_defaultCameras = rt::Ref<PxCameraList>(new PxCameraList{rt::make<PxCamera>()});
    if (ownCameras) group->set_cameras(rt::Ref<PxCameraList>(new PxCameraList{rt::make<PxCamera>()}));

    // The first pass sizes the group's record of idle slots: warm-up, not
    // a per-frame cost.
    group->update(1.0 / 60.0);
    group->draw();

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

template <class Member = PxBasic>
void vectorFrames(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<rt::Ref<Member>> members;
    for (int i = 0; i < count; ++i) members.push_back(idleMember<Member>());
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
void BM_VectorUpdateDrawBaseline(benchmark::State& state) { vectorFrames(state); }
void BM_GroupUpdateDrawOwnCameras(benchmark::State& state) { runFrames(state, true); }
void BM_GroupUpdateDrawSprites(benchmark::State& state) { runFrames<PxSprite>(state, false); }
void BM_VectorUpdateDrawSpritesBaseline(benchmark::State& state) { vectorFrames<PxSprite>(state); }

// Moving a sprite group each frame (as a tween does): the change passes to
// every member through its setter. Goal: no allocation per frame; the
// baseline moves the same sprites one by one.
void BM_SpriteGroupMove(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto group = rt::make<PxSpriteGroup>();
    for (int i = 0; i < count; ++i) group->add(rt::make<PxSprite>(i, 0));
    long before = bench::allocations.load();
    long frames = 0;
    for (auto _ : state) {
        group->set_x(group->x + 1);
        group->scale->set_x(frames & 1 ? 1.0 : 2.0);
        ++frames;
    }
    const long allocations = bench::allocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
    state.SetItemsProcessed(frames * count);
    group->destroy();
}

void BM_SpritesMoveDirectBaseline(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<rt::Ref<PxSprite>> sprites;
    for (int i = 0; i < count; ++i) sprites.push_back(rt::make<PxSprite>(i, 0));
    long frames = 0;
    for (auto _ : state) {
        for (const auto& s : sprites) {
            s->set_x(s->x + 1);
            s->scale->set(frames & 1 ? 1.0 : 2.0, s->scale->y());
        }
        ++frames;
    }
    state.SetItemsProcessed(frames * count);
}

} // namespace

BENCHMARK(BM_SpriteGroupMove)->Arg(100);
BENCHMARK(BM_SpritesMoveDirectBaseline)->Arg(100);
BENCHMARK(BM_GroupUpdateDraw)->Arg(10000);
BENCHMARK(BM_GroupUpdateDrawOwnCameras)->Arg(10000);
BENCHMARK(BM_VectorUpdateDrawBaseline)->Arg(10000);
BENCHMARK(BM_GroupUpdateDrawSprites)->Arg(10000);
BENCHMARK(BM_VectorUpdateDrawSpritesBaseline)->Arg(10000);
