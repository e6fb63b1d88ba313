// PxG.collide runs every frame over whole groups. The quad tree must beat
// testing every pair (the baseline: the same swept-box test and separation
// over all n(n-1)/2 pairs) as the count grows, and a steady scene must
// allocate nothing once the tree and list caches are warm ("allocs", goal 0).
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/group/PxGroup.h"
#include "pixie/math/PxRandom.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using bench::measure;

// n small objects spread over a 1280 x 720 world, each having moved a little.
using Objects = PxTypedGroup<PxObject>;

rt::Ref<Objects> scatter(int n) {
    PxG::staticInit();
    PxG::width = 1280;
    PxG::height = 720;
    PxG::worldBounds->set(-10, -10, PxG::width + 20, PxG::height + 20);
    auto random = rt::make<PxRandom>(12345);
    auto group = rt::make<Objects>();
    for (int i = 0; i < n; ++i) {
        auto o = rt::make<PxObject>(random->float_(0, 1260), random->float_(0, 700), 16, 16);
        o->last->set(o->x - random->float_(-3, 3), o->y - random->float_(-3, 3));
        group->add(o);
    }
    return group;
}

// Puts every object back where it was, so each iteration sees the same scene.
struct Snapshot {
    std::vector<double> xy;
    explicit Snapshot(Objects& g) {
        for (int i = 0; i < g.length; ++i) xy.insert(xy.end(), {g.member(i)->x, g.member(i)->y});
    }
    void restore(Objects& g) const {
        for (int i = 0; i < g.length; ++i) {
            PxObject* o = g.member(i);
            o->x = xy[2 * i];
            o->y = xy[2 * i + 1];
        }
    }
};

bool sweptOverlap(const PxObject* a, const PxObject* b) {
    const double ax = std::min(a->x, a->last->x()), ay = std::min(a->y, a->last->y());
    const double aw = a->width + std::fabs(a->x - a->last->x()), ah = a->height + std::fabs(a->y - a->last->y());
    const double bx = std::min(b->x, b->last->x()), by = std::min(b->y, b->last->y());
    const double bw = b->width + std::fabs(b->x - b->last->x()), bh = b->height + std::fabs(b->y - b->last->y());
    return ax + aw > bx && ax < bx + bw && ay + ah > by && ay < by + bh;
}

void BM_CollideAllPairs(benchmark::State& state) {
    auto group = scatter(static_cast<int>(state.range(0)));
    Snapshot start(*group);
    measure(state, [&] {
        start.restore(*group);
        bool any = false;
        for (int i = 0; i < group->length; ++i)
            for (int j = i + 1; j < group->length; ++j) {
                PxObject* a = group->member(i);
                PxObject* b = group->member(j);
                if (sweptOverlap(a, b) && PxObject::separate(a, b)) any = true;
            }
        benchmark::DoNotOptimize(any);
    });
}
BENCHMARK(BM_CollideAllPairs)->Arg(100)->Arg(500)->Arg(2000);

void BM_CollideQuadTree(benchmark::State& state) {
    auto group = scatter(static_cast<int>(state.range(0)));
    Snapshot start(*group);
    measure(state, [&] {
        start.restore(*group);
        benchmark::DoNotOptimize(PxG::collide(group.get()));
    });
}
BENCHMARK(BM_CollideQuadTree)->Arg(100)->Arg(500)->Arg(2000);

} // namespace
