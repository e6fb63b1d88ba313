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

template <class T>
rt::Ref<T> object() {
    return rt::make<T>();
}

template <class T>
void DirectX(benchmark::State& state) {
    rt::Ref<T> o = object<T>();
    PxObject* obj = o.get();
    benchmark::DoNotOptimize(obj);
    double v = 0;
    for (auto _ : state) {
        obj->set_x(v);
        benchmark::DoNotOptimize(obj->x);
        v += 1;
    }
}

template <class T>
void ByNameX(benchmark::State& state) {
    rt::Ref<T> o = object<T>();
    rt::Object* obj = o.get();
    double v = 0;
    for (auto _ : state) {
        rt::setProperty(obj, "x", rt::Dynamic(v));
        benchmark::DoNotOptimize(rt::getProperty(obj, "x").asFloat());
        v += 1;
    }
}

template <class T>
void ByCachedNameX(benchmark::State& state) {
    rt::Ref<T> o = object<T>();
    rt::Object* obj = o.get();
    rt::MemberSite setSite("x"), getSite("x");
    double v = 0;
    for (auto _ : state) {
        rt::setProperty(obj, setSite, rt::Dynamic(v));
        benchmark::DoNotOptimize(rt::getProperty(obj, getSite).asFloat());
        v += 1;
    }
}

template <class T>
void DirectAlpha(benchmark::State& state) {
    rt::Ref<T> o = object<T>();
    PxSprite* obj = o.get();
    benchmark::DoNotOptimize(obj);
    double v = 0;
    for (auto _ : state) {
        obj->set_alpha(v);
        benchmark::DoNotOptimize(obj->alpha);
        v = v > 1 ? 0 : v + 0.125;
    }
}

template <class T>
void ByNameAlpha(benchmark::State& state) {
    rt::Ref<T> o = object<T>();
    rt::Object* obj = o.get();
    double v = 0;
    for (auto _ : state) {
        rt::setProperty(obj, "alpha", rt::Dynamic(v));
        benchmark::DoNotOptimize(rt::getProperty(obj, "alpha").asFloat());
        v = v > 1 ? 0 : v + 0.125;
    }
}

template <class T>
void ByCachedNameAlpha(benchmark::State& state) {
    rt::Ref<T> o = object<T>();
    rt::Object* obj = o.get();
    rt::MemberSite setSite("alpha"), getSite("alpha");
    double v = 0;
    for (auto _ : state) {
        rt::setProperty(obj, setSite, rt::Dynamic(v));
        benchmark::DoNotOptimize(rt::getProperty(obj, getSite).asFloat());
        v = v > 1 ? 0 : v + 0.125;
    }
}

} // namespace

BENCHMARK(DirectX<PxSprite>);
BENCHMARK(ByNameX<PxSprite>);
BENCHMARK(ByCachedNameX<PxSprite>);
BENCHMARK(DirectAlpha<PxSprite>);
BENCHMARK(ByNameAlpha<PxSprite>);
BENCHMARK(ByCachedNameAlpha<PxSprite>);
BENCHMARK(DirectX<PxText>);
BENCHMARK(ByNameX<PxText>);
BENCHMARK(ByCachedNameX<PxText>);
BENCHMARK(DirectAlpha<PxText>);
BENCHMARK(ByNameAlpha<PxText>);
BENCHMARK(ByCachedNameAlpha<PxText>);
