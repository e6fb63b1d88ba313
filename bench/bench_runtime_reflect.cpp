// Field access by name against direct calls on the engine's own classes:
// PxSprite and PxText (four levels deep, the largest member table of the
// common classes). Scripts and tweens touch fields by name every frame
// through a call site that keeps its name (rt::MemberSite: hashed once,
// member kept for the class last met). Goal: a get and a set through sites
// within 3x of the direct pair. The lookup by text (hashed at every call) is
// shown beside it for comparison.
//
//   Direct*:        a read of the field and the C++ setter.
//   ByCachedName*:  rt::getProperty / rt::setProperty through a MemberSite
//                   per call site.
//   ByName*:        the same with the name as text.
//
// Each iteration reads the field, then writes a value that depends on
// neither the read nor the write before it: the read finds the previous
// iteration's store long retired, so no iteration waits on a store being
// forwarded into a load, in the baseline or in the measured forms.
//
// "x" is a plain field of PxObject with a virtual setter, two classes up
// from PxSprite; "alpha" a property whose setter clamps and recomputes the
// colour transform.
#include "pixie/PxSprite.h"
#include "pixie/text/PxText.h"
#include "runtime/Reflect.h"

#include <benchmark/benchmark.h>

namespace {

// The values written: x counts up, alpha steps through 0..1 (the setter
// would clamp anything else).
struct XField {
    static constexpr const char* name = "x";
    static void set(PxSprite* s, double v) { s->set_x(v); }
    static double get(PxSprite* s) { return s->x; }
    static double next(double v) { return v + 1; }
};
struct AlphaField {
    static constexpr const char* name = "alpha";
    static void set(PxSprite* s, double v) { s->set_alpha(v); }
    static double get(PxSprite* s) { return s->alpha; }
    static double next(double v) { return v > 1 ? 0 : v + 0.125; }
};

template <class T, class F>
void Direct(benchmark::State& state) {
    rt::Ref<T> o = rt::make<T>();
    PxSprite* obj = o.get();
    benchmark::DoNotOptimize(obj);
    double v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(F::get(obj));
        F::set(obj, v);
        v = F::next(v);
    }
}

template <class T, class F>
void ByCachedName(benchmark::State& state) {
    rt::Ref<T> o = rt::make<T>();
    rt::Object* obj = o.get();
    rt::MemberSite getSite(F::name), setSite(F::name);
    double v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rt::getProperty(obj, getSite).asFloat());
        rt::setProperty(obj, setSite, rt::Dynamic(v));
        v = F::next(v);
    }
}

template <class T, class F>
void ByName(benchmark::State& state) {
    rt::Ref<T> o = rt::make<T>();
    rt::Object* obj = o.get();
    double v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rt::getProperty(obj, F::name).asFloat());
        rt::setProperty(obj, F::name, rt::Dynamic(v));
        v = F::next(v);
    }
}

} // namespace

BENCHMARK(Direct<PxSprite, XField>);
BENCHMARK(ByCachedName<PxSprite, XField>);
BENCHMARK(ByName<PxSprite, XField>);
BENCHMARK(Direct<PxSprite, AlphaField>);
BENCHMARK(ByCachedName<PxSprite, AlphaField>);
BENCHMARK(ByName<PxSprite, AlphaField>);
BENCHMARK(Direct<PxText, XField>);
BENCHMARK(ByCachedName<PxText, XField>);
BENCHMARK(ByName<PxText, XField>);
BENCHMARK(Direct<PxText, AlphaField>);
BENCHMARK(ByCachedName<PxText, AlphaField>);
BENCHMARK(ByName<PxText, AlphaField>);
