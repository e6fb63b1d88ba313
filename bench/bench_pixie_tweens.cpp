// A frame of the tween manager with many running property tweens: the clock,
// an ease and two fields written by name through their setters. Goal: no
// allocation per frame while no tween finishes; the baseline does the same
// arithmetic and calls the setters directly, so the ratio is the price of
// writing by name. Goal: within 3x of the baseline.
//
// Figures (1,000 tweens, Release, a shared and loaded machine; read the
// ratio, not the times): about 8x (44 us against 5.4 us, medians) before
// each field record kept its target, number writer and start ready and the
// tween's per-frame fields were put first; about 4x after (16-17 us against
// 4-6 us; best of ten 15.8 us against 4.0 us). Under callgrind a tween's
// update went from about 300 instructions to about 185 (the direct loop
// takes about 45), with about 10 first-level cache misses a tween (the
// direct loop about 2): what is left is the walk and step's logic, the
// member's thunk, and the trips to the tween's field list, its storage and
// each record, which a writer kept inline in the tween would save.
//
// Today's machine (slower than the one above; same loaded sharing): at the
// start of the session 29.9 us against 5.7 us (5.2x, medians of five).
// Then a tween of one or two fields kept copies of its records' writers in
// its own object, trusted while a count of record edits shared by all
// records has not moved and its list is the same one, and the walk stopped
// holding each tween (remove and clear hand what they take out during a
// walk to the walk), and an ease that is a plain function is called
// straight: 11.0-11.3 us against 3.9-4.2 us, 2.7-2.9x (medians of seven,
// several runs; under heavier load 16-17 us against 5.5-6.0 us, 2.7-3.1x:
// the goal holds in quieter runs, with little to spare under load).
// Under callgrind (instructions and first-level misses per tween, the
// record path's first frames left out): about 172 and 9.7 (6.4 read, 3.3
// write) before, about 154 and 6.3 (5.1, 1.2) after; the direct loop about
// 32 and 2.6. What is left is mostly instructions: the walk's virtual call
// and checks, the clock and ease, each field's member thunk before its
// setter; a property tween reads four lines of its own (the base's two,
// its kept writers' two) besides the target.
#include "pixie/PxObject.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Long enough that no tween finishes during a run.
constexpr double kDuration = 1e9;

void BM_TweenManagerUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto manager = rt::make<PxTweenManager>();
    std::vector<rt::Ref<PxObject>> objects;
    const rt::Dynamic options = rt::newAnon({{"ease", rt::toDynamic(PxTween::EaseFunction(&PxEase::quadOut))}});
    for (int i = 0; i < count; ++i) {
        objects.push_back(rt::make<PxObject>());
        manager->tween(rt::Dynamic(objects.back()), rt::newAnon({{"x", rt::Dynamic(100)}, {"y", rt::Dynamic(50)}}),
                       kDuration, options.asAnon()->copy());
    }
    bench::measure(state, [&] { manager->update(kFrame); });
    state.SetItemsProcessed(state.iterations() * count);
    manager->clear();
    manager->destroy();
}

void BM_DirectSetterBaseline(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    struct Running {
        rt::Ref<PxObject> object;
        double clock = 0;
    };
    std::vector<Running> running;
    for (int i = 0; i < count; ++i) running.push_back({rt::make<PxObject>()});
    bench::measure(state, [&] {
        for (Running& r : running) {
            r.clock += kFrame;
            const double scale = PxEase::quadOut(r.clock / kDuration);
            r.object->set_x(100 * scale);
            r.object->set_y(50 * scale);
        }
    });
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_TweenManagerUpdate)->Arg(1000);
BENCHMARK(BM_DirectSetterBaseline)->Arg(1000);
