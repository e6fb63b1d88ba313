#include "pixie/util/PxPool.h"

#include <gtest/gtest.h>

namespace {

// An element that counts how often it was released.
class Counted : public rt::Object, public IPxDestroyable {
    PX_CLASS(Counted, rt::Object)
public:
    Counted() { ++made; }
    void destroy() override { ++destroyed; }
    int destroyed = 0;
    static int made;
};
int Counted::made = 0;

} // namespace

PX_POOL_DECLARE(Counted)
PX_REGISTER(Counted, "test.pool.Counted") {}
PX_POOL_REGISTER(Counted, "test.pool.PxPool_Counted")

namespace {

using Pool = PxPool<Counted>;

TEST(PxPool, GetOnEmptyCreatesAndPoolStaysEmpty) {
    Pool pool;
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
    pool.put(a);
    EXPECT_EQ(pool.get_length(), 1);
    EXPECT_EQ(a->destroyed, 2);
}

TEST(PxPool, PutUnsafeSkipsTheSearch) {
    // Only for types that track "in pool" themselves: the pool trusts them.
    Pool pool;
    auto a = rt::make<Counted>();
    pool.putUnsafe(a);
    pool.putUnsafe(a);
    EXPECT_EQ(pool.get_length(), 2);
    EXPECT_EQ(a->destroyed, 2);
}

TEST(PxPool, NullIsIgnored) {
    Pool pool;
    pool.put(nullptr);
    pool.putUnsafe(nullptr);
    EXPECT_EQ(pool.get_length(), 0);
    EXPECT_TRUE(pool._pool.empty());
}

TEST(PxPool, PreAllocateAndClearThroughTheInterface) {
    Pool pool;
    IPxPool& any = pool;
    any.preAllocate(3);
    EXPECT_EQ(pool.get_length(), 3);
    any.preAllocate(0);
    any.preAllocate(-1);
    EXPECT_EQ(pool.get_length(), 3);
    rt::Ref<Counted> out = pool.get(); // leaves a stale slot above length
    rt::Ref<rt::Array> old = any.clear();
    ASSERT_TRUE(old);
    ASSERT_EQ(old->length(), 3); // pooled objects and the stale slot alike
    EXPECT_EQ(old->get(2).asObject(), out.get());
    for (const rt::Dynamic& v : old->items) EXPECT_EQ(v.as<Counted>()->destroyed, 0);
    EXPECT_EQ(pool.get_length(), 0);
    EXPECT_TRUE(pool._pool.empty());
}

TEST(PxPool, ScriptWrittenCountNeverReadsOutsideTheStorage) {
    Pool pool;
    pool.put(rt::make<Counted>());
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
    rt::callMethod(pool.get(), "put", args);
    EXPECT_EQ(rt::getProperty(pool.get(), "length"), rt::Dynamic(1));
    EXPECT_EQ(made.as<Counted>()->destroyed, 1);
    // A typed pool refuses objects of another class.
    rt::Dynamic stranger[] = {rt::Dynamic(rt::make<rt::Array>())};
    rt::callMethod(pool.get(), "put", stranger);
    EXPECT_EQ(rt::getProperty(pool.get(), "length"), rt::Dynamic(1));

    const rt::ClassInfo* untyped = rt::findClass("pixie.util.PxPool");
    ASSERT_NE(untyped, nullptr);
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

} // namespace
