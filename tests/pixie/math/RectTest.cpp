/*
 * Checks rectangles, matrices and ranges against values worked out by hand, first through their
 * C++ methods and then by registered name. Rectangles and points come from shared pools: one taken
 * with get stays with the test until put, while one made with weak is handed back by the method
 * that receives it. Comparisons are exact unless trigonometry leaves rounding, so a change in the
 * order of arithmetic can show up as a failure.
 */
#include "pixie/math/PxMatrix.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRange.h"
#include "pixie/math/PxRect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using RectRef = rt::Ref<PxRect>;

// A tolerance of zero means exact equality, so pass one only where rounding is expected.
void expectRect(const RectRef& r, double x, double y, double w, double h, double tol = 0) {
    if (tol == 0) {
        EXPECT_EQ(r->x, x);
        EXPECT_EQ(r->y, y);
        EXPECT_EQ(r->width, w);
        EXPECT_EQ(r->height, h);
    } else {
        EXPECT_NEAR(r->x, x, tol);
        EXPECT_NEAR(r->y, y, tol);
        EXPECT_NEAR(r->width, w, tol);
        EXPECT_NEAR(r->height, h, tol);
    }
}

TEST(PxRect, PoolingFollowsThePointRules) {
    RectRef r = PxRect::get(1, 2, 3, 4);
    // The count is compared with an earlier reading, not a fixed number, because the pool is
    // static and other tests use it too. The second put must add nothing, or one object could be
    // handed out twice.
    int before = PxRect::get_pool()->get_length();
    r->put();
    r->put();
    EXPECT_EQ(PxRect::get_pool()->get_length(), before + 1);
    RectRef again = PxRect::weak(5, 6, 7, 8);
    // The pool hands out the rectangle put back last, so this is the same object with new values.
    EXPECT_EQ(again.get(), r.get());
    EXPECT_TRUE(again->_weak);
    EXPECT_FALSE(again->_inPool);
    RectRef owner = PxRect::get();
    owner->copyFrom(again); // releases the weak argument
    EXPECT_TRUE(again->_inPool);
    expectRect(owner, 5, 6, 7, 8);
    owner->put();
}

TEST(PxRect, OverlapIsStrictContainmentInclusive) {
    RectRef a = PxRect::get(0, 0, 10, 10);
    // The second rectangle starts on the right edge at 10, and sharing an edge is not overlapping.
    // A point at that same corner does count as contained.
    EXPECT_FALSE(a->overlaps(PxRect::weak(10, 0, 10, 10)));
    EXPECT_TRUE(a->overlaps(PxRect::weak(9.5, 0, 10, 10)));
    EXPECT_TRUE(a->containsPoint(PxPoint::weak(10, 10)));
    EXPECT_FALSE(a->containsPoint(PxPoint::weak(10.001, 10)));
    a->put();
}

TEST(PxRect, IntersectionAndUnion) {
    RectRef a = PxRect::get(0, 0, 10, 10);
    RectRef i = a->intersection(PxRect::weak(5, 5, 10, 10));
    expectRect(i, 5, 5, 5, 5);
    // Touching rectangles: the result passed in is left as it was.
    RectRef kept = PxRect::get(1, 2, 3, 4);
    a->intersection(PxRect::weak(10, 0, 5, 5), kept);
    expectRect(kept, 1, 2, 3, 4);
    // With no result passed in there is nothing to keep, so a miss gives a zero rectangle.
    RectRef fresh = a->intersection(PxRect::weak(10, 0, 5, 5));
    expectRect(fresh, 0, 0, 0, 0);

    RectRef u = PxRect::get(0, 0, 1, 1);
    // The corners reach from (0, 0) to (2 + 1, 3 + 1), which gives width 3 and height 4.
    u->union_(PxRect::weak(2, 3, 1, 1));
    expectRect(u, 0, 0, 3, 4);
    // The left edge moves from 0 to -1 while the right stays at 3, so the width becomes 4; the
    // bottom moves from 4 to 5.
    u->unionWithPoint(PxPoint::weak(-1, 5));
    expectRect(u, -1, 0, 4, 5);

    rt::Ref<PxPoint> p1 = PxPoint::weak(3, 4), p2 = PxPoint::weak(1, 1);
    // The points come in the wrong order on purpose: the smaller coordinates become the corner and
    // the differences, 2 and 3, the size.
    u->fromTwoPoints(p1, p2);
    expectRect(u, 1, 1, 2, 3);
    EXPECT_TRUE(p1->_inPool);
    EXPECT_TRUE(p2->_inPool);
    for (auto* r : {&a, &i, &kept, &fresh, &u}) (*r)->put();
}

TEST(PxRect, EdgePropertiesKeepTheOppositeEdge) {
    RectRef r = PxRect::get(0, 0, 10, 10);
    // The right edge stays at 10, so moving the left to 2 leaves a width of 8. Setting the right
    // or bottom edge changes only the size.
    r->set_left(2);
    expectRect(r, 2, 0, 8, 10);
    r->set_right(5);
    EXPECT_EQ(r->width, 3);
    r->set_top(4);
    expectRect(r, 2, 4, 3, 6);
    r->set_bottom(5);
    EXPECT_EQ(r->height, 1);
    EXPECT_FALSE(r->get_isEmpty());
    // Each field is rounded by itself and halves go up, so -0.5 becomes 0 and 2.5 becomes 3.
    r->set(0.5, -0.5, 1.5, 2.5)->round();
    expectRect(r, 1, 0, 2, 3);
    // The size is floored too, so the result can be smaller than the original instead of enclosing
    // it.
    r->set(0.5, -0.5, 1.5, 2.5)->floor();
    expectRect(r, 0, -1, 1, 2);
    r->put();
}

TEST(PxRect, RotatedBounds) {
    RectRef r = PxRect::get(0, 0, 10, 20);
    // The turn is about the rectangle's own corner: (10, 0) goes to (0, 10) and (0, 20) to (-20,
    // 0), so the bounds span x from -20 to 0 and y from 0 to 10.
    RectRef quarter = r->getRotatedBounds(90);
    expectRect(quarter, -20, 0, 20, 10, 1e-12);
    RectRef full = r->getRotatedBounds(360);
    expectRect(full, 0, 0, 10, 20);
    RectRef none = r->getRotatedBounds(0);
    expectRect(none, 0, 0, 10, 20);
    RectRef minus = r->getRotatedBounds(-90);
    RectRef threeQuarters = r->getRotatedBounds(270);
    // No tolerance here: -90 and 270 must give identical doubles, not just close ones.
    expectRect(minus, threeQuarters->x, threeQuarters->y, threeQuarters->width, threeQuarters->height);
    // About the centre, a half turn lands on itself.
    rt::Ref<PxPoint> centre = PxPoint::weak(5, 10);
    RectRef half = r->getRotatedBounds(180, centre);
    expectRect(half, 0, 0, 10, 20, 1e-12);
    EXPECT_TRUE(centre->_inPool);
    for (auto* p : {&r, &quarter, &full, &none, &minus, &threeQuarters, &half}) (*p)->put();
}

TEST(PxRect, DebugTextAndByName) {
    RectRef r = PxRect::get(1, 2, 3.14159, 4);
    EXPECT_EQ(r->toString(), "(x: 1 | y: 2 | w: 3.142 | h: 4)");
    EXPECT_EQ(rt::getProperty(r.get(), "right"), rt::Dynamic(4.14159));
    rt::setProperty(r.get(), "left", rt::Dynamic(0));
    // The right edge stays at 4.14159 while the left moves from 1 to 0, so the width takes up the
    // difference.
    EXPECT_EQ(r->width, 4.14159);
    const rt::ClassInfo* cls = rt::findClass("pixie.math.PxRect");
    ASSERT_NE(cls, nullptr);
    rt::Dynamic pool = rt::getStatic(*cls, "pool");
    EXPECT_EQ(pool.asObject(), PxRect::get_pool().get());
    EXPECT_EQ(rt::classOf(pool)->name(), "pixie.util.PxPool_pixie_math_PxRect");
    rt::Dynamic other[] = {rt::Dynamic(PxRect::weak(2, 2, 1, 1))};
    EXPECT_EQ(rt::callMethod(r.get(), "overlaps", other), rt::Dynamic(true));
    rt::Dynamic none[] = {rt::Dynamic()};
    // A null argument arriving by name must end in an error the caller can catch.
    EXPECT_THROW(rt::callMethod(r.get(), "overlaps", none), rt::Error);
    r->put();
}

// --- matrices ----------------------------------------------------------------

void expectMatrix(const platform::Matrix& m, double a, double b, double c, double d, double tx, double ty) {
    // Exact comparison still accepts -0 for 0, so an entry that is a negated zero passes.
    EXPECT_EQ(m.a, a);
    EXPECT_EQ(m.b, b);
    EXPECT_EQ(m.c, c);
    EXPECT_EQ(m.d, d);
    EXPECT_EQ(m.tx, tx);
    EXPECT_EQ(m.ty, ty);
}

TEST(PxMatrix, QuarterTurnsAreExact) {
    auto m = rt::make<PxMatrix>();
    m->rotateByPositive90();
    expectMatrix(*m, 0, 1, -1, 0, 0, 0);
    // An awkward matrix comes back bit for bit after four quarter turns.
    auto odd = rt::make<PxMatrix>(1.1, -2.3, 0.7, 3.9, 12.25, -7.1);
    platform::Matrix start = *odd;
    // Quarter turns only swap and negate entries, so repeated turns gather no rounding error.
    for (int i = 0; i < 4; ++i) odd->rotateByPositive90();
    EXPECT_TRUE(odd->equals(start));
    odd->rotateByPositive90()->rotateByNegative90();
    EXPECT_TRUE(odd->equals(start));
    // The matrix is back at its start here, so two more quarter turns must equal the single half
    // turn made from the same start.
    odd->rotateByPositive90()->rotateByPositive90();
    auto half = rt::make<PxMatrix>(start);
    half->rotateBy180();
    EXPECT_TRUE(odd->equals(*half));
    // Turning the matrix turns the points it maps.
    auto t = rt::make<PxMatrix>(1, 0, 0, 1, 5, 0);
    t->rotateByPositive90();
    // The point (1, 0) is first moved to (6, 0) by the translation, then turned to (0, 6).
    EXPECT_EQ(t->transformX(1, 0), 0);
    EXPECT_EQ(t->transformY(1, 0), 6);
}

TEST(PxMatrix, RotateWithTrigTakesCosineFirst) {
    auto m = rt::make<PxMatrix>();
    // Cosine 0 and sine 1 mean a quarter turn; read the other way round they would leave the
    // identity unchanged.
    m->rotateWithTrig(0, 1);
    expectMatrix(*m, 0, 1, -1, 0, 0, 0);
}

TEST(PxMatrix, ByName) {
    const rt::ClassInfo* cls = rt::findClass("pixie.math.PxMatrix");
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(cls->find("a"), nullptr);
    rt::Ref<rt::Object> m = cls->create();
    ASSERT_TRUE(m);
    EXPECT_EQ(rt::getField(m.get(), "a"), rt::Dynamic(1.0)); // identity by default
    rt::setField(m.get(), "tx", rt::Dynamic(3));
    rt::callMethod(m.get(), "rotateByPositive90");
    EXPECT_EQ(rt::getField(m.get(), "ty"), rt::Dynamic(3.0));
    rt::Dynamic xy[] = {rt::Dynamic(1), rt::Dynamic(0)};
    // The point moves to (4, 0) by the tx of 3 set above, and the turn carries it to (0, 4).
    EXPECT_EQ(rt::callMethod(m.get(), "transformY", xy), rt::Dynamic(4.0));
}

// --- ranges --------------------------------------------------------------------

TEST(PxRange, EndDefaultsToStartAndEqualsIgnoresActive) {
    auto r = rt::make<PxRange>(rt::Dynamic(5));
    EXPECT_EQ(r->start, rt::Dynamic(5));
    EXPECT_EQ(r->end, rt::Dynamic(5));
    EXPECT_TRUE(r->active);
    // The integer 5 and the double 5.0 count as equal ends, and the active flag plays no part.
    auto other = rt::make<PxRange>(rt::Dynamic(5), rt::Dynamic(5.0));
    other->active = false;
    EXPECT_TRUE(r->equals(other));
    r->set(rt::Dynamic(1), rt::Dynamic(3));
    EXPECT_FALSE(r->equals(other));
    EXPECT_EQ(r->toString(), "(start: 1 | end: 3)");
    // The debug text trims the blanks the last value's text ends with.
    r->set(rt::Dynamic(0.12345), rt::Dynamic("a \t"));
    EXPECT_EQ(r->toString(), "(start: 0.123 | end: a)");
    // The registered name lies in the helpers package, unlike the header's math folder, so lookups
    // must use this form.
    const rt::ClassInfo* cls = rt::findClass("pixie.util.helpers.PxRange");
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(cls->find("set"), nullptr);
    rt::Dynamic args[] = {rt::Dynamic("a")};
    rt::Ref<rt::Object> byName = cls->create(args);
    EXPECT_EQ(rt::getField(byName.get(), "end"), rt::Dynamic("a"));
}

} // namespace
