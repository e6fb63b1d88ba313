/*
 * Checks that a callable taken from a reflected object counts as one value whichever way it was
 * obtained, and that a call to nothing fails in one predictable way. Small classes are registered
 * under test names, then reached both through typed member pointers and through name lookups, and
 * the results are compared, hashed and called. Counters on the objects show which body ran and on
 * which instance. The last test goes through the ways a callable can end up empty and expects the
 * same error type and text from each.
 */
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {
class Counter : public rt::Object {
    PX_CLASS(Counter, rt::Object)
public:
    int total = 0;
    // Starts empty, and an empty callback reads as null by name. The tests fill it with a lambda,
    // a function stored through reflection and a method bound to another object.
    rt::Callback<int(int)> hook;
    void add(int n) { total += n; }
    int twice(int n) const { return n * 2; }
};
} // namespace

// Lookups by name find just what is registered here. `twice` is left out, so it is reached through
// its member pointer instead.
PX_REGISTER(Counter, "test.Counter") {
    r.field("total", &Counter::total);
    r.field("hook", &Counter::hook);
    r.method("add", &Counter::add);
}

TEST(Callback, BoundMethodIdentity) {
    auto a = rt::make<Counter>();
    auto b = rt::make<Counter>();
    rt::Callback<void(int)> c1 = rt::bindMethod(a, &Counter::add);
    // Bound from the raw pointer rather than the Ref. Equality rests on the object and the method,
    // so this still equals c1, while c3 has the same method on another object and differs.
    rt::Callback<void(int)> c2 = rt::bindMethod(a.get(), &Counter::add);
    rt::Callback<void(int)> c3 = rt::bindMethod(b, &Counter::add);
    EXPECT_TRUE(c1 == c2);
    EXPECT_FALSE(c1 == c3);
    c1(3);
    c2(4);
    // Both callbacks act on the one object: 3 + 4 = 7.
    EXPECT_EQ(a->total, 7);
    // A lambda is only equal to itself.
    rt::Callback<void(int)> l1 = [](int) {};
    rt::Callback<void(int)> l2 = l1;
    rt::Callback<void(int)> l3 = [](int) {};
    // l2 is a copy of l1 and stays equal to it. l3 has the same empty body but comes from a
    // separate lambda expression, so it differs.
    EXPECT_TRUE(l1 == l2);
    EXPECT_FALSE(l1 == l3);
    // The same free function wrapped twice is the same listener.
    void (*freeFn)(int) = [](int) {};
    rt::Callback<void(int)> f1 = freeFn;
    rt::Callback<void(int)> f2 = freeFn;
    EXPECT_TRUE(f1 == f2);
    // Both take an int and do nothing, yet a wrapped function pointer and a wrapped lambda are
    // different listeners.
    EXPECT_FALSE(f1 == l1);
}

TEST(Callback, FieldsHoldFunctionValuesReachableByName) {
    auto c = rt::make<Counter>();
    c->hook = [](int n) { return n + 1; };
    // Read by name, the typed callback comes out as a dynamic function. Its arguments and result
    // are then Dynamic values, so 4 goes in and Dynamic(5) comes back.
    rt::Dynamic hook = rt::getField(c.get(), "hook");
    ASSERT_TRUE(hook.isFunction());
    rt::Dynamic arg[] = {rt::Dynamic(4)};
    EXPECT_EQ(hook.asFunction()->call(arg), rt::Dynamic(5));
    // A script-style function stored by name is callable through the typed field.
    rt::setField(c.get(), "hook", rt::Dynamic(rt::makeFunction([](rt::Args a) { return rt::Dynamic(a[0].asInt() * 10); })));
    // The typed call turns the int 3 into a Dynamic argument and the Dynamic result back into an
    // int, 3 * 10 = 30.
    EXPECT_EQ(c->hook(3), 30);
    auto other = rt::make<Counter>();
    // The bound object need not be the one that owns the field: the call runs on `other` and
    // returns 21 * 2 = 42.
    c->hook = rt::bindMethod(other, &Counter::twice);
    EXPECT_EQ(c->hook(21), 42);
}

namespace {
class Speaker : public rt::Object {
    PX_CLASS(Speaker, rt::Object)
public:
    // Each body adds its own amount, 1 for `say`, 10 for the base `shout` and 100 for the
    // override, so the sum tells which of them ran.
    int said = 0;
    void say() { ++said; }        // inherited as is
    static int loudness(int n) { return n * 3; }
    virtual void shout() { said += 10; }
};
class LoudSpeaker : public Speaker {
    PX_CLASS(LoudSpeaker, Speaker)
public:
    void shout() override { said += 100; }
    void whisper() {}
};
} // namespace

PX_REGISTER(Speaker, "test.Speaker") {
    r.method("say", &Speaker::say);
    r.method("shout", &Speaker::shout);
    r.staticMethod("loudness", &Speaker::loudness);
}
// `say` and `loudness` are not registered again, so finding them through LoudSpeaker depends on
// the lookup reaching the parent class.
PX_REGISTER(LoudSpeaker, "test.LoudSpeaker") {
    r.method("shout", &LoudSpeaker::shout); // registered again for the override
    r.method("whisper", &LoudSpeaker::whisper);
}

TEST(Callback, OneMethodOfOneObjectIsOneValueHoweverObtained) {
    auto loud = rt::make<LoudSpeaker>();
    // The same object seen through its base type. Binding through this pointer must give the value
    // that binding through `loud` gives.
    Speaker* asBase = loud.get();
    auto byName = [&](const char* name) { return rt::getProperty(loud.get(), name); };
    // Wraps a function reference as a Dynamic, so that all ways can be held in one list and
    // compared as values.
    auto bound = [](rt::Ref<rt::Function> f) { return rt::Dynamic(f); };

    // Each group names one method of `loud` (or one static function) in
    // every way there is.
    const std::vector<std::vector<rt::Dynamic>> groups = {
        {byName("say"), bound(rt::bindMethod(loud, &Speaker::say)), bound(rt::bindMethod(asBase, &Speaker::say)),
         bound(rt::bindMethod(loud, &LoudSpeaker::say))},
        {byName("shout"), bound(rt::bindMethod(loud, &LoudSpeaker::shout)),
         bound(rt::bindMethod(asBase, &Speaker::shout)), bound(rt::bindMethod(loud, &Speaker::shout)),
         rt::Dynamic(rt::bindMember(loud.get(), *Speaker::staticClass().find("shout")))},
        {byName("whisper"), bound(rt::bindMethod(loud, &LoudSpeaker::whisper))},
        {rt::getStatic(LoudSpeaker::staticClass(), "loudness"),
         bound(rt::Callback<int(int)>(&Speaker::loudness).function())},
    };
    // Each way is compared with the first of its group in both directions, since equality must be
    // symmetric, and by hash, since equal values must hash alike to work as keys. The first way of
    // every other group must differ from it.
    for (size_t g = 0; g < groups.size(); ++g) {
        for (size_t i = 0; i < groups[g].size(); ++i) {
            SCOPED_TRACE(testing::Message() << "group " << g << ", way " << i);
            ASSERT_TRUE(groups[g][i].isFunction());
            EXPECT_EQ(groups[g][i], groups[g][0]);
            EXPECT_EQ(groups[g][0], groups[g][i]);
            EXPECT_EQ(groups[g][i].hash(), groups[g][0].hash());
            for (size_t h = 0; h < groups.size(); ++h)
                if (h != g) { EXPECT_NE(groups[g][i], groups[h][0]); }
        }
    }
    // Typed callbacks agree with the dynamic values.
    rt::Callback<void()> typed = rt::bindMethod(asBase, &Speaker::shout);
    // A callback made from the function found by name equals one bound through the base pointer,
    // so a listener added one way can be matched the other way.
    EXPECT_TRUE(typed == rt::Callback<void()>(byName("shout").asFunction()));

    // Same method, other object: another value. Every way reaches the override.
    auto other = rt::make<LoudSpeaker>();
    EXPECT_NE(rt::getProperty(other.get(), "say"), groups[0][0]);
    for (const rt::Dynamic& way : groups[1]) way.asFunction()->call({});
    // The second group has five ways and each is called once, so the sum is 500. A way that
    // stopped at the base body would add 10 instead of 100 and show up here.
    EXPECT_EQ(loud->said, 100 * static_cast<int>(groups[1].size()));
}

TEST(Callback, CallingNothingRaisesTheNullFunctionError) {
    auto c = rt::make<Counter>(); // its hook is empty
    rt::Dynamic emptyHook = rt::getField(c.get(), "hook");
    EXPECT_TRUE(emptyHook.isNull());
    rt::Callback<void(int)> unset;
    // Binding to a null object succeeds. The error comes when the callback is called.
    rt::Callback<void(int)> onNothing = rt::bindMethod(static_cast<Counter*>(nullptr), &Counter::add);
    // Each case is kept as a label and a deferred call, so that the failing expression runs inside
    // the try block below and not while the table is being built.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"empty callback from C++", [&] { unset(1); }},
        {"empty callback field by name", [&] { rt::callMethod(c.get(), "hook"); }},
        {"method on a null object", [&] { rt::callMethod(static_cast<rt::Object*>(nullptr), "add"); }},
        {"method on a null value", [&] { rt::callMethod(rt::Dynamic(), "add"); }},
        {"absent field of an object", [&] { rt::callMethod(rt::newAnon({{"a", 1}}), "b"); }},
        {"method bound to no object", [&] { onNothing(1); }},
        {"method read by name, bound to no object",
         [&] { rt::bindMember(nullptr, *Counter::staticClass().find("add"))->call({}); }},
        // Null C++ callables made into callbacks: empty, not a call through nothing.
        {"null function pointer", [&] { rt::Callback<void(int)>(static_cast<void (*)(int)>(nullptr))(1); }},
        {"empty std::function", [&] { rt::Callback<void(int)>(std::function<void(int)>())(1); }},
        {"null method pointer", [&] { rt::bindMethod(c, static_cast<void (Counter::*)(int)>(nullptr))->call({}); }},
    };
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const rt::NullFunctionError& e) {
            // Compares the characters of the message, not the pointers. An exception of another
            // type is not caught here and fails the test.
            EXPECT_STREQ(e.what(), rt::NullFunctionError::kText);
        }
    }
    // An unknown method is a different failure, and still an rt::Error.
    EXPECT_THROW(rt::callMethod(c.get(), "nope"), rt::Error);
    // EXPECT_THROW also accepts types derived from the one it names, so it can't rule out a
    // null-call error. Handlers are tried in order, which is why the narrower type is caught
    // first.
    try {
        rt::callMethod(c.get(), "nope");
    } catch (const rt::NullFunctionError&) {
        ADD_FAILURE() << "an unknown method is not a null call";
    } catch (const rt::Error&) {
    }
}
