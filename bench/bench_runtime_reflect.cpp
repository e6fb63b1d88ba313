// Field access by name against a direct virtual call. Scripts and tweens
// touch fields by name every frame, so this must stay within 10x of direct.
#include "runtime/Reflect.h"

#include <benchmark/benchmark.h>

namespace {

class BenchBase : public rt::Object {
    PX_CLASS(BenchBase, rt::Object)
public:
    double x = 1;
    int flags = 0;
    virtual double getX() const { return x; }
    virtual void setX(double v) { x = v; }
    double get_alpha() { return alpha; }
    double set_alpha(double v) { return alpha = v < 0 ? 0 : (v > 1 ? 1 : v); }
    double alpha = 1;
};
class BenchMiddle : public BenchBase {
    PX_CLASS(BenchMiddle, BenchBase)
public:
    double y = 2;
    double getX() const override { return x + 0; }
};
class BenchLeaf : public BenchMiddle {
    PX_CLASS(BenchLeaf, BenchMiddle)
public:
    double z = 3;
    int count = 0;
    void setX(double v) override { x = v; }
};

} // namespace

PX_REGISTER(BenchBase, "bench.BenchBase") {
    r.field("x", &BenchBase::x);
    r.field("flags", &BenchBase::flags);
    r.property("alpha", &BenchBase::alpha, &BenchBase::get_alpha, &BenchBase::set_alpha);
}
PX_REGISTER(BenchMiddle, "bench.BenchMiddle") { r.field("y", &BenchMiddle::y); }
PX_REGISTER(BenchLeaf, "bench.BenchLeaf") {
    r.field("z", &BenchLeaf::z);
    r.field("count", &BenchLeaf::count);
}

static void DirectVirtualGetSet(benchmark::State& state) {
    rt::Ref<BenchLeaf> leaf = rt::make<BenchLeaf>();
    BenchBase* obj = leaf.get();
    benchmark::DoNotOptimize(obj);
    double v = 0;
    for (auto _ : state) {
        obj->setX(v + 1);
        v = obj->getX();
        benchmark::DoNotOptimize(v);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DirectVirtualGetSet);

// A base-class field reached through two levels of inheritance.
static void ByNameGetSetInheritedField(benchmark::State& state) {
    rt::Ref<BenchLeaf> leaf = rt::make<BenchLeaf>();
    rt::Object* obj = leaf.get();
    double v = 0;
    for (auto _ : state) {
        rt::setProperty(obj, "x", rt::Dynamic(v + 1));
        v = rt::getProperty(obj, "x").asFloat();
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(ByNameGetSetInheritedField);

// The property path through get_/set_ accessors.
static void ByNameGetSetProperty(benchmark::State& state) {
    rt::Ref<BenchLeaf> leaf = rt::make<BenchLeaf>();
    rt::Object* obj = leaf.get();
    double v = 0;
    for (auto _ : state) {
        rt::setProperty(obj, "alpha", rt::Dynamic(v * 0.5));
        v = rt::getProperty(obj, "alpha").asFloat();
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(ByNameGetSetProperty);
