/*
 * Exercises the object pool with an element that counts its constructions and releases, then the
 * label-value pairs built on such a pool. An object is released when it is put in, not when it is
 * taken out, so the counters show which calls really pooled it. The storage may be longer than the
 * pool's length: taking an object lowers the length but leaves its slot filled, and several tests
 * depend on that. The last part reaches pools, pairs and interfaces by name, as scripts do.
 */
#include "pixie/math/PxCallbackPoint.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/util/LabelValuePair.h"
#include "pixie/util/PxPool.h"

#include <gtest/gtest.h>

namespace {

// An element that counts how often it was released.
class Counted : public rt::Object, public IPxDestroyable {
    PX_CLASS(Counted, rt::Object)
public:
    // The counter is static and keeps growing from test to test, so a test must compare it with a
    // value read beforehand.
    Counted() { ++made; }
    // Only counts. The object stays usable, so a test can still read `destroyed` after it was
    // pooled.
    void destroy() override { ++destroyed; }
    int destroyed = 0;
    static int made;
};
int Counted::made = 0;

} // namespace

PX_POOL_DECLARE(Counted)
PX_REGISTER(Counted, "test.pool.Counted") {}
// The pool type gets a name of its own, by which findClass() finds it further down.
PX_POOL_REGISTER(Counted, "test.pool.PxPool_Counted")

namespace {

using Pool = PxPool<Counted>;

TEST(PxPool, GetOnEmptyCreatesAndPoolStaysEmpty) {
    Pool pool;
    // Read before get(), because other tests may already have made elements.
    int before = Counted::made;
    rt::Ref<Counted> a = pool.get();
    ASSERT_TRUE(a);
    EXPECT_EQ(Counted::made, before + 1);
    EXPECT_EQ(pool.get_length(), 0);
    EXPECT_EQ(a->destroyed, 0); // new objects are not released first
}

TEST(PxPool, LastInFirstOut) {
    Pool pool;
    auto a = rt::make<Counted>(), b = rt::make<Counted>();
    pool.put(a);
    pool.put(b);
    EXPECT_EQ(pool.get_length(), 2);
    EXPECT_EQ(pool.get(), b);
    EXPECT_EQ(pool.get(), a);
    EXPECT_EQ(pool.get_length(), 0);
}

TEST(PxPool, SameObjectPutTwiceIsPooledAndDestroyedOnce) {
    Pool pool;
    auto a = rt::make<Counted>();
    pool.put(a);
    // The search finds a in slot 0, below the length of 1, so this call neither stores nor
    // releases it again.
    pool.put(a);
    EXPECT_EQ(pool.get_length(), 1);
    EXPECT_EQ(a->destroyed, 1);
    EXPECT_EQ(pool._pool.size(), 1u);
}

TEST(PxPool, HandedOutObjectIsFoundOnlyAboveLengthAndPooledAgain) {
    Pool pool;
    auto a = rt::make<Counted>();
    pool.put(a);
    ASSERT_EQ(pool.get(), a); // slot 0 still refers to a
    // The length is 0 again, so the reference left in slot 0 does not count as pooled: a is
    // accepted and released a second time.
    pool.put(a);
    EXPECT_EQ(pool.get_length(), 1);
    EXPECT_EQ(a->destroyed, 2);
}

TEST(PxPool, PutUnsafeSkipsTheSearch) {
    // Only for types that track "in pool" themselves: the pool trusts them.
    Pool pool;
    auto a = rt::make<Counted>();
    pool.putUnsafe(a);
    // Without the search the same object now fills two slots, and two calls of get() in a row
    // would hand it to two users.
    pool.putUnsafe(a);
    EXPECT_EQ(pool.get_length(), 2);
    EXPECT_EQ(a->destroyed, 2);
}

TEST(PxPool, NullIsIgnored) {
    Pool pool;
    pool.put(nullptr);
    pool.putUnsafe(nullptr);
    EXPECT_EQ(pool.get_length(), 0);
    // The storage is checked as well as the length, since a null kept in a slot would otherwise go
    // unnoticed.
    EXPECT_TRUE(pool._pool.empty());
}

TEST(PxPool, PreAllocateAndClearThroughTheInterface) {
    Pool pool;
    IPxPool& any = pool;
    any.preAllocate(3);
    EXPECT_EQ(pool.get_length(), 3);
    // Zero and negative counts add nothing, and the length stays at 3.
    any.preAllocate(0);
    any.preAllocate(-1);
    EXPECT_EQ(pool.get_length(), 3);
    rt::Ref<Counted> out = pool.get(); // leaves a stale slot above length
    rt::Ref<rt::Array> old = any.clear();
    ASSERT_TRUE(old);
    // The length was 2 after get(), yet clear() hands back the whole storage of 3, so a caller may
    // find objects there that are already in use elsewhere.
    ASSERT_EQ(old->length(), 3); // pooled objects and the stale slot alike
    EXPECT_EQ(old->get(2).asObject(), out.get());
    // Neither allocating ahead nor clearing releases an object; only putting one in does.
    for (const rt::Dynamic& v : old->items) EXPECT_EQ(v.as<Counted>()->destroyed, 0);
    EXPECT_EQ(pool.get_length(), 0);
    EXPECT_TRUE(pool._pool.empty());
}

TEST(PxPool, ScriptWrittenCountNeverReadsOutsideTheStorage) {
    Pool pool;
    pool.put(rt::make<Counted>());
    // Scripts can write this field. The storage holds one slot, so a count of 5 must give null,
    // and not a new object as a length of 0 does.
    pool._count = 5;
    EXPECT_FALSE(pool.get()); // slot 4 lies beyond the storage
    pool._count = -2;
    EXPECT_FALSE(pool.get());
    pool.put(rt::make<Counted>()); // a negative count restarts at slot 0
    EXPECT_EQ(pool.get_length(), 1);
}

TEST(PxPool, ReachableByNameTypedAndUntyped) {
    const rt::ClassInfo* typed = rt::findClass("test.pool.PxPool_Counted");
    ASSERT_NE(typed, nullptr);
    rt::Ref<rt::Object> pool = typed->create();
    ASSERT_TRUE(pool);
    rt::Dynamic made = rt::callMethod(pool.get(), "get");
    ASSERT_NE(made.as<Counted>(), nullptr);
    rt::Dynamic args[] = {made};
    rt::callMethod(pool.get(), "put", args);
    // The second put by name goes through the same search as in C++, hence a length of 1 and a
    // single release.
    rt::callMethod(pool.get(), "put", args);
    EXPECT_EQ(rt::getProperty(pool.get(), "length"), rt::Dynamic(1));
    EXPECT_EQ(made.as<Counted>()->destroyed, 1);
    // A typed pool refuses objects of another class.
    rt::Dynamic stranger[] = {rt::Dynamic(rt::make<rt::Array>())};
    rt::callMethod(pool.get(), "put", stranger);
    // The array was dropped without an error, leaving the length as it was.
    EXPECT_EQ(rt::getProperty(pool.get(), "length"), rt::Dynamic(1));

    const rt::ClassInfo* untyped = rt::findClass("pixie.util.PxPool");
    ASSERT_NE(untyped, nullptr);
    // The untyped pool has no element type built in, so it is told at construction which class its
    // get() should create.
    rt::Dynamic cls[] = {rt::Dynamic::fromClass(&Counted::staticClass())};
    // The constructor with arguments is wired when the member table is
    // built; ClassInfo::create does not build it by itself yet.
    ASSERT_NE(untyped->find("get"), nullptr);
    rt::Ref<rt::Object> any = untyped->create(cls);
    ASSERT_TRUE(any);
    rt::Dynamic fresh = rt::callMethod(any.get(), "get");
    ASSERT_NE(fresh.as<Counted>(), nullptr);
    rt::Dynamic back[] = {fresh};
    rt::callMethod(any.get(), "put", back);
    EXPECT_EQ(fresh.as<Counted>()->destroyed, 1); // destroy through the interface
    EXPECT_EQ(rt::getField(any.get(), "_count"), rt::Dynamic(1));
    EXPECT_TRUE(rt::getProperty(any.get(), "_pool").isArray());
}

// --- label-value pairs -----------------------------------------------------------

TEST(LabelValuePair, WeakTakesFromThePoolAndPutClearsAndPoolsOnce) {
    auto& pool = LabelValuePair::_pool();
    // This pool is shared by all users of the pairs in the process, so pairs left by earlier code
    // would upset the lengths checked below.
    pool->clear(); // start from an empty pool
    rt::Ref<LabelValuePair> made = LabelValuePair::weak(rt::Dynamic("x"), rt::Dynamic(1));
    EXPECT_EQ(made->label, rt::Dynamic("x"));
    EXPECT_EQ(made->value, rt::Dynamic(1));
    EXPECT_EQ(pool->get_length(), 0); // a new pair on an empty pool

    // Clearing both fields on the way in keeps a pooled pair from holding on to what it last
    // carried.
    made->put();
    EXPECT_TRUE(made->label.isNull());
    EXPECT_TRUE(made->value.isNull());
    made->put(); // the searching put: pooled once
    EXPECT_EQ(pool->get_length(), 1);

    rt::Ref<LabelValuePair> again = LabelValuePair::weak(rt::Dynamic("y"), rt::Dynamic(2.5));
    // The same object comes back with the new label and value, so a pointer kept after put() would
    // now see someone else's pair.
    EXPECT_EQ(again.get(), made.get());
    EXPECT_EQ(again->label, rt::Dynamic("y"));
    EXPECT_EQ(pool->get_length(), 0);
    again->put();

    auto fresh = rt::make<LabelValuePair>();
    EXPECT_TRUE(fresh->label.isNull());
    EXPECT_TRUE(fresh->value.isNull());
}

TEST(LabelValuePair, ReachableByName) {
    const rt::ClassInfo* cls = rt::findClass("pixie.util.LabelValuePair");
    ASSERT_NE(cls, nullptr);
    rt::Dynamic args[] = {rt::Dynamic("w"), rt::Dynamic(3)};
    rt::Dynamic pair = rt::callMethod(rt::Dynamic::fromClass(cls), "weak", args);
    ASSERT_NE(pair.as<LabelValuePair>(), nullptr);
    EXPECT_EQ(rt::getField(pair.asObject(), "label"), rt::Dynamic("w"));
    rt::Dynamic pool = rt::getStatic(*cls, "_pool");
    // The static field read by name and the C++ accessor must lead to one pool, or pairs put back
    // by scripts would never be reused by C++ code.
    EXPECT_EQ(pool.asObject(), LabelValuePair::_pool().get());
    // The typed pool's name is made from the element's full class name, with underscores for the
    // dots.
    EXPECT_EQ(rt::classOf(pool)->name(), "pixie.util.PxPool_pixie_util_LabelValuePair");
    rt::callMethod(pair.asObject(), "put");
    EXPECT_TRUE(rt::getField(pair.asObject(), "value").isNull());
}

TEST(PxPool, InterfacesByNameAndWhoImplementsThem) {
    struct Case {
        const char* iface;
        rt::Dynamic value;
        bool is;
    };
    rt::Dynamic point(rt::make<PxPoint>()), callback(rt::make<PxCallbackPoint>()), rect(rt::make<PxRect>()),
        pair(rt::make<LabelValuePair>()), pointPool(PxPoint::pool()), untyped(rt::make<PxUntypedPool>());
    // A pair can be destroyed but is not IPxPooled, although it has put() and a pool. Typed and
    // untyped pools both answer to IPxPool, and a pooled element does not.
    const Case cases[] = {
        {"pixie.util.IPxPooled", point, true},         {"pixie.util.IPxDestroyable", point, true},
        {"pixie.util.IPxPooled", callback, true},      {"pixie.util.IPxPooled", rect, true},
        {"pixie.util.IPxDestroyable", rect, true},     {"pixie.util.IPxDestroyable", pair, true},
        {"pixie.util.IPxPooled", pair, false},         {"pixie.util.IPxPool", pointPool, true},
        {"pixie.util.IPxPool", untyped, true},         {"pixie.util.IPxPool", point, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.iface) + " / " + rt::classOf(c.value)->name());
        const rt::ClassInfo* iface = rt::findClass(c.iface);
        ASSERT_NE(iface, nullptr);
        // Checked first, so that the name is known to lead to an interface and not to a class that
        // happens to match.
        EXPECT_TRUE(iface->isInterface());
        EXPECT_EQ(rt::isOfType(c.value, *iface), c.is);
    }
}

} // namespace
