// The pool of spare bitmaps: newest at the head, oldest disposed first.
#include "pixie/util/PxBitmapDataPool.h"

#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <vector>

namespace pxbitmapdatapooltest {

namespace {

using Pool = PxBitmapDataPool;
using BitmapRef = rt::Ref<platform::BitmapData>;

class BitmapPoolTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        Pool::clear();
        Pool::set_maxLength(8);
    }

    // A bitmap whose pixel (0, 0) tells it apart.
    static BitmapRef bitmap(int w, int h, uint32_t mark, bool transparent = true) {
        auto b = rt::make<platform::BitmapData>(w, h, transparent, 0xFF102030);
        b->setPixel32(0, 0, mark);
        return b;
    }

    // The pooled bitmaps from head to tail, checking that every link has
    // its way back and that length and tail agree with the list.
    static std::vector<BitmapRef> contents() {
        std::vector<BitmapRef> list;
        PxBitmapDataPoolNode* prev = nullptr;
        for (PxBitmapDataPoolNode* n = Pool::_head.get(); n; n = n->next.get()) {
            EXPECT_EQ(n->get_prev(), prev);
            list.push_back(n->bmd);
            prev = n;
        }
        EXPECT_EQ(Pool::get__tail(), prev);
        EXPECT_EQ(Pool::length, static_cast<int32_t>(list.size()));
        return list;
    }
};

TEST_F(BitmapPoolTest, PutPastTheLimitDisposesTheOldest) {
    std::vector<BitmapRef> put;
    for (int i = 0; i < 9; ++i) {
        put.push_back(bitmap(4, 4, 0xFF000000u | uint32_t(i)));
        Pool::put(put.back());
    }
    EXPECT_TRUE(put[0]->disposed());
    EXPECT_EQ(Pool::length, 8);
    const auto list = contents();
    ASSERT_EQ(list.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(list[i], put[8 - i]) << i; // newest first
        EXPECT_FALSE(list[i]->disposed()) << i;
    }
}

TEST_F(BitmapPoolTest, GetTakesTheNewestBitmapThatFits) {
    auto big = bitmap(20, 20, 0xFFAA0000);
    Pool::put(big);
    // Too small, and opaque: neither fits a transparent 10 × 10.
    Pool::put(bitmap(8, 30, 0xFFBB0000));
    Pool::put(bitmap(30, 30, 0xFFCC0000, false));

    EXPECT_EQ(Pool::get(10, 10), big); // unlinked from the middle
    EXPECT_EQ(big->getPixel32(0, 0), 0xFFAA0000u);
    EXPECT_EQ(big->getPixel32(15, 15), 0xFF102030u);
    EXPECT_EQ(contents().size(), 2u);

    // Never a transparent one for an opaque request.
    Pool::put(big);
    auto opaque = Pool::get(10, 10, false);
    EXPECT_FALSE(opaque->transparent());
    EXPECT_EQ(opaque->getPixel32(0, 0), 0xFFCC0000u);
    EXPECT_FALSE(Pool::get(10, 10, false)->getPixel32(0, 0) == 0xFFCC0000u); // that one is gone: a new one

    // Of two that fit, the one put last.
    auto newer = bitmap(12, 12, 0xFFDD0000);
    Pool::put(newer);
    EXPECT_EQ(Pool::get(10, 10), newer);
    contents();
}

TEST_F(BitmapPoolTest, FillColourAndExactSize) {
    auto big = bitmap(20, 20, 0xFFAA0000);
    Pool::put(big);
    // Exact size passes over the larger bitmap and makes a new one, white
    // without a fill colour, filled with it otherwise.
    auto exact = Pool::get(10, 10, true, std::nullopt, true);
    EXPECT_NE(exact, big);
    EXPECT_EQ(exact->width(), 10);
    EXPECT_EQ(exact->height(), 10);
    EXPECT_EQ(exact->getPixel32(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(Pool::get(3, 3, true, 0x00000000u, true)->getPixel32(1, 1), 0u);
    EXPECT_EQ(Pool::length, 1);

    // A taken bitmap is filled only over the asked area.
    EXPECT_EQ(Pool::get(10, 10, true, 0x80123456u), big);
    EXPECT_EQ(big->getPixel32(0, 0), 0x80123456u);
    EXPECT_EQ(big->getPixel32(9, 9), 0x80123456u);
    EXPECT_EQ(big->getPixel32(10, 0), 0xFF102030u);
    EXPECT_EQ(big->getPixel32(0, 10), 0xFF102030u);
}

TEST_F(BitmapPoolTest, LoweringTheLimitDisposesTheOldest) {
    std::vector<BitmapRef> put;
    for (int i = 0; i < 5; ++i) {
        put.push_back(bitmap(4, 4, 0xFF000000u | uint32_t(i)));
        Pool::put(put.back());
    }
    // Written by name, as scripts do: the setter runs.
    EXPECT_TRUE(rt::setStatic(Pool::staticClass(), "maxLength", rt::Dynamic(2)));
    EXPECT_EQ(Pool::maxLength, 2);
    EXPECT_EQ(Pool::length, 2);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(put[i]->disposed()) << i;
    EXPECT_EQ(Pool::get(4, 4), put[4]);
    EXPECT_EQ(Pool::get(4, 4), put[3]);
    auto fresh = Pool::get(4, 4);
    EXPECT_FALSE(fresh->disposed());
    EXPECT_EQ(fresh->getPixel32(0, 0), 0xFFFFFFFFu);
    contents();
}

TEST_F(BitmapPoolTest, ClearDisposesEverything) {
    Pool::clear(); // empty: nothing changes
    EXPECT_EQ(Pool::length, 0);
    EXPECT_FALSE(Pool::_head);

    auto a = bitmap(4, 4, 0xFF000001), b = bitmap(4, 4, 0xFF000002);
    Pool::put(a);
    Pool::put(b);
    rt::Ref<PxBitmapDataPoolNode> held = Pool::_head; // a script may keep a node
    Pool::clear();
    EXPECT_TRUE(a->disposed());
    EXPECT_TRUE(b->disposed());
    EXPECT_EQ(Pool::length, 0);
    EXPECT_FALSE(Pool::_head);
    EXPECT_EQ(Pool::get__tail(), nullptr);
    EXPECT_FALSE(held->next); // and it no longer reaches the old list
}

// Nodes that leave the list are used again by later puts, unless a script
// still holds one: that node must keep what it showed and stay out of the
// list.
TEST_F(BitmapPoolTest, NodesAreReusedOnlyWhenNothingElseHoldsThem) {
    BitmapRef a = bitmap(4, 4, 1), b = bitmap(4, 4, 2), c = bitmap(4, 4, 3);
    Pool::put(a);
    PxBitmapDataPoolNode* first = Pool::_head.get();
    EXPECT_EQ(Pool::get(4, 4), a);
    Pool::put(b);
    EXPECT_EQ(Pool::_head.get(), first); // the freed node again
    EXPECT_EQ(contents(), std::vector<BitmapRef>{b});

    rt::Ref<PxBitmapDataPoolNode> held = Pool::_head;
    EXPECT_EQ(Pool::get(4, 4), b);
    Pool::put(c);
    EXPECT_NE(Pool::_head.get(), held.get());
    EXPECT_EQ(held->bmd, b);
    EXPECT_FALSE(held->next);
    EXPECT_EQ(contents(), std::vector<BitmapRef>{c});
    Pool::put(a);
    EXPECT_EQ(contents(), (std::vector<BitmapRef>{a, c}));
    EXPECT_EQ(Pool::get(4, 4), a);
    EXPECT_EQ(Pool::get(4, 4), c);
    EXPECT_EQ(Pool::length, 0);
}

TEST_F(BitmapPoolTest, RefusedPuts) {
    // One bitmap put twice must not be handed out twice.
    auto a = bitmap(4, 4, 0xFF000001);
    Pool::put(a);
    Pool::put(a);
    Pool::put(nullptr);
    EXPECT_EQ(contents().size(), 1u);
    EXPECT_EQ(Pool::get(4, 4), a);
    EXPECT_NE(Pool::get(4, 4), a);

    // A limit of zero keeps nothing.
    Pool::set_maxLength(0);
    auto b = bitmap(4, 4, 0xFF000002);
    Pool::put(b);
    EXPECT_TRUE(b->disposed());
    EXPECT_EQ(Pool::length, 0);
    EXPECT_FALSE(Pool::_head);
}

TEST_F(BitmapPoolTest, ReachableByName) {
    const rt::ClassInfo* cls = rt::findClass("pixie.util.PxBitmapDataPool");
    ASSERT_NE(cls, nullptr);
    EXPECT_FALSE(cls->canCreate());
    auto a = bitmap(6, 6, 0xFF000001);
    const rt::Dynamic pool = rt::Dynamic::fromClass(cls), putArgs[] = {rt::Dynamic(a)},
                      getArgs[] = {rt::Dynamic(5), rt::Dynamic(5)};
    rt::callMethod(pool, "put", putArgs);
    EXPECT_EQ(rt::getStatic(*cls, "length").asInt(), 1);
    EXPECT_EQ(rt::callMethod(pool, "get", getArgs), rt::Dynamic(a));

    const rt::ClassInfo* node = rt::findClass("pixie.util._PxBitmapDataPool.PxBitmapDataPoolNode");
    ASSERT_NE(node, nullptr);
    Pool::put(a);
    Pool::put(bitmap(6, 6, 0xFF000002));
    rt::Dynamic tail = rt::getStatic(*cls, "_tail");
    EXPECT_EQ(rt::getField(tail, "bmd"), rt::Dynamic(a));
    EXPECT_EQ(rt::getProperty(rt::getProperty(tail, "prev"), "next"), tail);
}

} // namespace

} // namespace pxbitmapdatapooltest
