/*
 * Checks how signals register listeners, call them in order and drop them, with most tests going
 * through the typed wrapper PxTypedSignal. Its signal() gives the underlying object, whose handler
 * list and processing flag are inspected directly. Much of the coverage concerns changes made from
 * inside a dispatch, when a removal waits for the end but an addition takes effect at once. The
 * last tests reach the same signals by name and check that one listener is recognised however it
 * was obtained.
 */
#include "pixie/util/PxSignal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace signaltest {

using rt::Dynamic;

namespace {

// A listener object whose methods are bound as listeners.
class Recorder : public rt::Object {
public:
    // Borrowed from the test: it must be set before a bound method runs and must outlive the
    // calls.
    std::vector<std::string>* log = nullptr;
    std::string name;
    void onEvent() { log->push_back(name); }
    void onOther() { log->push_back(name + "-other"); }
};

// A registered listener whose method is also reachable by name, and a
// subclass, so that one method can be named through either class.
class Hearer : public rt::Object {
    PX_CLASS(Hearer, rt::Object)
public:
    int heard = 0;
    virtual void onEvent() { ++heard; }
};
// Adds no method of its own, so naming onEvent through this class reaches the one inherited from
// Hearer.
class KeenHearer : public Hearer {
    PX_CLASS(KeenHearer, Hearer)
};

struct SignalFixture : ::testing::Test {
    std::vector<std::string> log;
    PxTypedSignal<void()> signal;

    rt::Callback<void()> logger(const std::string& name) {
        // Each call makes a new listener, even for an equal name. A test that wants to remove one
        // or ask for it again has to keep the returned callback.
        return [this, name] { log.push_back(name); };
    }
};

} // namespace

PX_REGISTER(Hearer, "test.signal.Hearer") { r.method("onEvent", &Hearer::onEvent); }
// Empty because onEvent is registered with the base and is found from there when read by name.
PX_REGISTER(KeenHearer, "test.signal.KeenHearer") {}

TEST_F(SignalFixture, ListenersRunInOrderAndAreRegisteredOnce) {
    auto a = logger("a");
    auto b = logger("b");
    signal.add(a);
    signal.add(b);
    // Adding a listener again is ignored: it neither runs twice nor moves to the end.
    signal.add(a);
    EXPECT_TRUE(signal.has(a));
    signal.dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(signal.signal()->handlers->length(), 2);
}

TEST_F(SignalFixture, AddAndAddOnceOfOneListenerConflictWithTheExactText) {
    // The same text is expected in both directions, whichever of add and addOnce came first.
    const std::string text =
        "You cannot addOnce() then add() the same listener without removing the relationship first.";
    auto a = logger("a");
    signal.add(a);
    try {
        signal.addOnce(a);
        // Ends the test if the call above returns, so a missing error cannot go unnoticed.
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.message(), text);
    }
    auto b = logger("b");
    signal.addOnce(b);
    try {
        signal.add(b);
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.message(), text);
    }
    // Nothing changed: a stays permanent, b stays once.
    signal.dispatch();
    // The second dispatch tells the two kinds apart: a runs again and b does not.
    signal.dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(SignalFixture, OnceListenerRunsOnlyOnTheNextDispatch) {
    auto a = logger("a");
    signal.addOnce(a);
    signal.dispatch();
    signal.dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(signal.has(a));
}

TEST_F(SignalFixture, ListenerRemovedDuringDispatchStillRunsInIt) {
    auto later = logger("later");
    bool stillRegistered = false;
    signal.add([&] {
        log.push_back("first");
        // On the second dispatch the listener is gone, and returning here keeps stillRegistered as
        // the first dispatch set it.
        if (!signal.has(later)) return;
        signal.remove(later);
        stillRegistered = signal.has(later); // removal waits for the dispatch to end
    });
    signal.add(later);
    signal.dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "later"}));
    EXPECT_TRUE(stillRegistered);
    EXPECT_FALSE(signal.has(later));
    log.clear();
    signal.dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

// The dispatch walks the list to its current end, not to the end it had at the start, so a
// listener appended midway comes after "second".
TEST_F(SignalFixture, ListenerAddedDuringDispatchRunsInIt) {
    auto added = logger("added");
    signal.add([&] {
        log.push_back("first");
        signal.add(added);
    });
    signal.add(logger("second"));
    signal.dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "added"}));
}

TEST_F(SignalFixture, OnceListenerReaddingItselfRunsOnce) {
    rt::Callback<void()> self;
    int calls = 0;
    // The lambda captures self by reference, so it registers the very callback that is running.
    self = [&] {
        ++calls;
        // The handler is still in the list as a once-listener, so this neither conflicts nor adds
        // another. The pending removal then takes it out when the dispatch ends, which is why the
        // second dispatch calls nothing.
        signal.addOnce(self); // finds the still-registered handler
    };
    signal.addOnce(self);
    signal.dispatch();
    signal.dispatch();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(signal.has(self));
}

// Unlike a single remove, which waits, removeAll empties the list at once, and the dispatch finds
// no further listener to call.
TEST_F(SignalFixture, RemoveAllDuringDispatchEndsItAfterTheCurrentListener) {
    signal.add([&] {
        log.push_back("first");
        signal.removeAll();
    });
    signal.add(logger("second"));
    signal.dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_EQ(signal.signal()->handlers->length(), 0);
}

TEST_F(SignalFixture, UnknownAndNullListenersAreIgnored) {
    signal.add(logger("a"));
    signal.remove(logger("never added"));
    // Null is accepted by add, addOnce, remove and has without being stored, so the dispatch below
    // has no empty handler to trip over.
    signal.remove(nullptr);
    signal.add(nullptr);
    signal.addOnce(nullptr);
    EXPECT_FALSE(signal.has(nullptr));
    signal.dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

// Destroying sets the handler list to null while the dispatch is walking it, so the dispatch has
// to look at the list again after each listener.
TEST_F(SignalFixture, DestroyDuringDispatchIsHarmless) {
    signal.add([&] {
        log.push_back("first");
        signal.destroy();
    });
    signal.add(logger("second"));
    signal.dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_EQ(signal.signal()->handlers, nullptr);
    // The later calls meet the null list and do nothing.
    signal.dispatch(); // unusable, but no crash
    signal.add(logger("late"));
    signal.remove(logger("late"));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST_F(SignalFixture, ThrowingListenerLeavesTheSignalUsable) {
    auto boom = rt::Callback<void()>([] { throw rt::Error("boom"); });
    auto once = logger("once");
    // Added before the throwing listener, so it has already run when the exception ends the
    // dispatch.
    signal.addOnce(once);
    signal.add(boom);
    EXPECT_THROW(signal.dispatch(), rt::Error);
    // The flag must be cleared on the way out of an exception too. If it stayed set, the remove
    // below would only be put off and the listener would still be found.
    EXPECT_FALSE(signal.signal()->processingListeners);
    EXPECT_FALSE(signal.has(once)); // the once-listener that ran is gone
    signal.remove(boom);
    EXPECT_FALSE(signal.has(boom)); // removal is immediate again
}

TEST(Signal, ArgumentsArePassedInOrder) {
    PxTypedSignal<void(int, int)> resized;
    std::vector<int> got;
    resized.add([&](int w, int h) {
        got.push_back(w);
        got.push_back(h);
    });
    resized.dispatch(1280, 720);
    EXPECT_EQ(got, (std::vector<int>{1280, 720}));

    PxTypedSignal<void(int, std::string, double, bool)> four;
    std::string seen;
    // Mixed types show that each argument keeps its place and type. std::to_string writes a double
    // with six decimals, hence 0.500000.
    four.add([&](int a, std::string b, double c, bool d) { seen = std::to_string(a) + b + std::to_string(c) + (d ? "T" : "F"); });
    four.dispatch(1, "x", 0.5, true);
    EXPECT_EQ(seen, "1x0.500000T");
}

// Binding makes a new function object each time, so listeners are compared by object and method,
// not by address. Of the four adds, the second matches the first and is ignored.
TEST(Signal, ListenerIdentityIsSameFunctionOrSameMethodOfSameObject) {
    std::vector<std::string> log;
    auto one = rt::make<Recorder>();
    one->log = &log;
    one->name = "one";
    auto two = rt::make<Recorder>();
    two->log = &log;
    two->name = "two";

    PxTypedSignal<void()> s;
    s.add(rt::bindMethod(one, &Recorder::onEvent));
    s.add(rt::bindMethod(one, &Recorder::onEvent)); // bound again: same listener
    s.add(rt::bindMethod(two, &Recorder::onEvent)); // other object: another listener
    s.add(rt::bindMethod(one, &Recorder::onOther)); // other method: another listener
    s.dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"one", "two", "one-other"}));

    // A newly bound function is enough to remove the one bound earlier; no handle has to be kept
    // for it.
    s.remove(rt::bindMethod(one, &Recorder::onEvent));
    log.clear();
    s.dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"two", "one-other"}));
    s.destroy(); // drops the handles the bindings hold
}

TEST(Signal, NestedDispatchFlushesRemovalsWhenItEnds) {
    // The flag is not a depth count: after an inner dispatch the outer one's
    // later removals take effect at once.
    PxTypedSignal<void(int)> s;
    std::vector<std::string> log;
    rt::Callback<void(int)> c = [&](int) { log.push_back("c"); };
    // Only depth 0 dispatches again, which stops the recursion after one level. The outer call
    // logs a0, the inner one logs a1 and c and clears the flag as it ends, so c is then removed at
    // once and the outer dispatch no longer reaches it.
    rt::Callback<void(int)> a = [&](int depth) {
        log.push_back("a" + std::to_string(depth));
        if (depth == 0) {
            s.dispatch(1);
            s.remove(c);
        }
    };
    s.add(a);
    s.add(c);
    s.dispatch(0);
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "a1", "c"}));
    EXPECT_FALSE(s.has(c));
}

TEST(Signal, ReachableByName) {
    const rt::ClassInfo* cls = rt::findClass("pixie.util.PxSignal2");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isSubclassOf(*rt::findClass("pixie.util.PxBaseSignal")));
    // Made through the class info, as code that knows just the name would do it.
    rt::Ref<rt::Object> sig = cls->create();
    ASSERT_TRUE(sig);

    std::vector<Dynamic> got;
    Dynamic listener(rt::makeFunction([&](rt::Args args) {
        // Copies the arguments out so they can be checked after the call has returned.
        got.assign(args.begin(), args.end());
        return Dynamic();
    }));
    rt::callMethod(sig.get(), "add", {&listener, 1});
    EXPECT_EQ(rt::callMethod(sig.get(), "has", {&listener, 1}), Dynamic(true));

    Dynamic dispatch = rt::getProperty(sig.get(), "dispatch");
    ASSERT_TRUE(dispatch.isFunction());
    // Reading dispatch twice gives equal values, so code may compare or store it like any other
    // function.
    EXPECT_EQ(dispatch, rt::getProperty(sig.get(), "dispatch")); // the same bound method every read
    dispatch.asFunction()->call(std::vector<Dynamic>{Dynamic(1280), Dynamic("x")});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], Dynamic(1280));
    EXPECT_EQ(got[1], Dynamic("x"));

    Dynamic handlers = rt::getField(sig.get(), "handlers");
    ASSERT_TRUE(handlers.isArray());
    EXPECT_EQ(handlers.asArray()->length(), 1);
    // False because the listener was registered with add and not with addOnce.
    EXPECT_EQ(rt::getField(handlers.at(0), "dispatchOnce"), Dynamic(false));

    rt::callMethod(sig.get(), "destroy");
    EXPECT_TRUE(rt::getField(sig.get(), "handlers").isNull());
    for (const char* name : {"pixie.util.PxSignal0", "pixie.util.PxSignal1", "pixie.util.PxSignal3",
                             "pixie.util.PxSignal4", "pixie.util.PxSignalHandler"})
        EXPECT_NE(rt::findClass(name), nullptr) << name;
}

// The number of parameters in the signature picks the signal class. The addresses of the class
// infos are compared, so a class that merely has the same name would not pass.
TEST(Signal, TypedFacadeMakesTheSignalOfItsArity) {
    EXPECT_EQ(&PxTypedSignal<void()>().signal()->getClass(), &PxSignal0::staticClass());
    EXPECT_EQ(&PxTypedSignal<void(int)>().signal()->getClass(), &PxSignal1::staticClass());
    EXPECT_EQ(&PxTypedSignal<void(int, int, int)>().signal()->getClass(), &PxSignal3::staticClass());
    PxTypedSignal<void(int)> s;
    EXPECT_TRUE(s.get_dispatch());
    int got = 0;
    s.add([&](int v) { got = v; });
    // The untyped argument is unpacked to the int that the typed listener takes.
    s.get_dispatch()->call(std::vector<Dynamic>{Dynamic(7)});
    EXPECT_EQ(got, 7);
}

TEST(Signal, OneMethodAddedEveryWayIsOneListener) {
    auto keen = rt::make<KeenHearer>();
    // The same object seen as its base class, so that the first binding is made with the base
    // type.
    Hearer* asBase = keen.get();
    // Reads the property anew on each call, so the function need not be the object that was added
    // earlier.
    auto byName = [&] { return rt::Ref<rt::Function>(rt::getProperty(keen.get(), "onEvent").asFunction()); };
    const std::pair<const char*, rt::Ref<rt::Function>> ways[] = {
        {"bound through the base", rt::bindMethod(asBase, &Hearer::onEvent)},
        {"bound through the subclass", rt::bindMethod(keen, &KeenHearer::onEvent)},
        {"read by name", byName()},
    };

    PxTypedSignal<void()> s;
    for (const auto& [way, listener] : ways) s.signal()->add(listener);
    // And by name, as a script would: the signal's own add with the read method.
    Dynamic readAgain(byName());
    rt::callMethod(s.signal().get(), "add", {&readAgain, 1});

    // Four adds leave one handler: the three ways above and the one made by name.
    EXPECT_EQ(s.signal()->handlers->length(), 1);
    for (const auto& [way, listener] : ways) EXPECT_TRUE(s.signal()->has(listener)) << way;
    EXPECT_EQ(rt::callMethod(s.signal().get(), "has", {&readAgain, 1}), Dynamic(true));
    s.dispatch();
    EXPECT_EQ(keen->heard, 1);

    // Removing it by any one way removes the one listener.
    s.signal()->remove(ways[0].second);
    // Asked with a function read by name although the one bound through the base was removed. The
    // count staying at 1 below confirms that no second registration is left.
    EXPECT_FALSE(s.signal()->has(byName()));
    s.dispatch();
    EXPECT_EQ(keen->heard, 1);
}

} // namespace signaltest
