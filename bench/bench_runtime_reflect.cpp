// Field access by name against direct calls on the engine's own classes.
// Scripts and tweens touch fields by name every frame, so a lookup by text
// must stay within 10x of direct, and a call site that keeps its name
// (rt::MemberSite: hashed once, member kept for the class last met) within
// 3x. Each iteration writes a value and reads it back; the value written
// does not depend on the one read, so no iteration waits on the last.
//
//   Direct*:        the C++ setter and a read of the field.
//   ByName*:        rt::setProperty / rt::getProperty with the name as text.
//   ByCachedName*:  the same through a MemberSite per call site.
//
// "x" is a plain field of PxObject with a virtual setter, two classes up
// from PxSprite; "alpha" a property whose setter clamps and recomputes the
// colour transform. PxText is the deepest common class (four levels, the
// largest member table).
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
        F::set(obj, v);
        benchmark::DoNotOptimize(F::get(obj));
        v = F::next(v);
    }
}

template <class T, class F>
void ByName(benchmark::State& state) {
    rt::Ref<T> o = rt::make<T>();
    rt::Object* obj = o.get();
    double v = 0;
    for (auto _ : state) {
        rt::setProperty(obj, F::name, rt::Dynamic(v));
        benchmark::DoNotOptimize(rt::getProperty(obj, F::name).asFloat());
        v = F::next(v);
    }
}

template <class T, class F>
void ByCachedName(benchmark::State& state) {
    rt::Ref<T> o = rt::make<T>();
    rt::Object* obj = o.get();
    rt::MemberSite setSite(F::name), getSite(F::name);
    double v = 0;
    for (auto _ : state) {
        rt::setProperty(obj, setSite, rt::Dynamic(v));
        benchmark::DoNotOptimize(rt::getProperty(obj, getSite).asFloat());
        v = F::next(v);
    }
}

} // namespace

BENCHMARK(Direct<PxSprite, XField>);
BENCHMARK(ByName<PxSprite, XField>);
BENCHMARK(ByCachedName<PxSprite, XField>);
BENCHMARK(Direct<PxSprite, AlphaField>);
BENCHMARK(ByName<PxSprite, AlphaField>);
BENCHMARK(ByCachedName<PxSprite, AlphaField>);
BENCHMARK(Direct<PxText, XField>);
BENCHMARK(ByName<PxText, XField>);
BENCHMARK(ByCachedName<PxText, XField>);
BENCHMARK(Direct<PxText, AlphaField>);
BENCHMARK(ByName<PxText, AlphaField>);
BENCHMARK(ByCachedName<PxText, AlphaField>);
