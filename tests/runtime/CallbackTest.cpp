#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

namespace {
class Counter : public rt::Object {
    PX_CLASS(Counter, rt::Object)
public:
    int total = 0;
    rt::Callback<int(int)> hook;
    void add(int n) { total += n; }
    int twice(int n) const { return n * 2; }
};
} // namespace

PX_REGISTER(Counter, "test.Counter") {
    r.field("total", &Counter::total);
    r.field("hook", &Counter::hook);
    r.method("add", &Counter::add);
}

TEST(Callback, BoundMethodIdentity) {
    auto a = rt::make<Counter>();
    auto b = rt::make<Counter>();
    rt::Callback<void(int)> c1 = rt::bindMethod(a, &Counter::add);
    rt::Callback<void(int)> c2 = rt::bindMethod(a.get(), &Counter::add);
    rt::Callback<void(int)> c3 = rt::bindMethod(b, &Counter::add);
    EXPECT_TRUE(c1 == c2);
    EXPECT_FALSE(c1 == c3);
    c1(3);
    c2(4);
    EXPECT_EQ(a->total, 7);
    // A lambda is only equal to itself.
    rt::Callback<void(int)> l1 = [](int) {};
    rt::Callback<void(int)> l2 = l1;
    rt::Callback<void(int)> l3 = [](int) {};
    EXPECT_TRUE(l1 == l2);
    EXPECT_FALSE(l1 == l3);
    // The same free function wrapped twice is the same listener.
    void (*freeFn)(int) = [](int) {};
    rt::Callback<void(int)> f1 = freeFn;
    rt::Callback<void(int)> f2 = freeFn;
    EXPECT_TRUE(f1 == f2);
    EXPECT_FALSE(f1 == l1);
}

TEST(Callback, FieldsHoldFunctionValuesReachableByName) {
    auto c = rt::make<Counter>();
    c->hook = [](int n) { return n + 1; };
    rt::Dynamic hook = rt::getField(c.get(), "hook");
    ASSERT_TRUE(hook.isFunction());
    rt::Dynamic arg[] = {rt::Dynamic(4)};
    EXPECT_EQ(hook.asFunction()->call(arg), rt::Dynamic(5));
    // A script-style function stored by name is callable through the typed field.
    rt::setField(c.get(), "hook", rt::Dynamic(rt::makeFunction([](rt::Args a) { return rt::Dynamic(a[0].asInt() * 10); })));
    EXPECT_EQ(c->hook(3), 30);
    auto other = rt::make<Counter>();
    c->hook = rt::bindMethod(other, &Counter::twice);
    EXPECT_EQ(c->hook(21), 42);
}
