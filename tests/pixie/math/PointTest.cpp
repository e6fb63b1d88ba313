/*
 * Exercises points through their life in the shared pool, their change listeners, their geometry
 * and their by-name interface. A point from get() stays with its holder until put(), while a weak
 * one goes back as soon as a releasing operation has used it, which is why many tests pass weak
 * points inline and never put them. The tests keep handles to released points to read their flags.
 * Because the pool outlives a single test, its length is compared with a value read beforehand and
 * not with a fixed number.
 */
#include "pixie/math/PxCallbackPoint.h"
#include "pixie/math/PxMatrix.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "platform/geom/Point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace pointtest {

namespace {

using PointRef = rt::Ref<PxPoint>;

bool pooled(const PointRef& p) { return p->_inPool; }
int poolLength() { return PxPoint::pool()->get_length(); }

// --- taking and giving back ----------------------------------------------------

TEST(PxPointPool, GetAfterPutReturnsTheSamePointWithNewCoordinates) {
    // The handle p is kept during the whole test, so the first point stays alive and an equal
    // address below really means the same object, not a new one at a reused address.
    PointRef p = PxPoint::get(1, 2);
    PxPoint* raw = p.get();
    p->put();
    EXPECT_TRUE(p->_inPool);
    PointRef q = PxPoint::get(7, 8);
    EXPECT_EQ(q.get(), raw);
    EXPECT_FALSE(q->_inPool);
    EXPECT_FALSE(q->_weak);
    EXPECT_EQ(q->x(), 7);
    EXPECT_EQ(q->y(), 8);
    q->put();
}

TEST(PxPointPool, SecondPutIsIgnored) {
    PointRef p = PxPoint::get();
    // Read after get(), since taking a point may itself shorten the pool.
    int before = poolLength();
    p->put();
    // If this put counted, the pool would hold one point twice and could hand it to two holders at
    // once.
    p->put();
    EXPECT_EQ(poolLength(), before + 1);
}

TEST(PxPointPool, PutWeakOnlyReleasesWeakPoints) {
    PointRef owned = PxPoint::get(1, 1);
    // putWeak() leaves a point from get() with its holder, so it still needs the plain put() at
    // the end.
    owned->putWeak();
    EXPECT_FALSE(pooled(owned));
    PointRef weak = PxPoint::weak(1, 1);
    EXPECT_TRUE(weak->_weak);
    weak->putWeak();
    EXPECT_TRUE(pooled(weak));
    // Going back to the pool clears the weak mark, which is what makes the next putWeak() do
    // nothing.
    EXPECT_FALSE(weak->_weak);
    weak->putWeak(); // a second release changes nothing
    owned->put();
}

TEST(PxPointPool, ConstructedPointJoinsThePoolAtItsFirstPut) {
    auto p = rt::make<PxPoint>(3, 4);
    EXPECT_FALSE(p->_inPool);
    p->put();
    EXPECT_TRUE(p->_inPool);
    // The pool hands out the point put last, so getting this one back proves that it was really
    // added.
    EXPECT_EQ(PxPoint::get().get(), p.get());
}

// Which operations give back a weak point argument and which keep it out of
// the pool. The receiver is never released.
struct ReleaseCase {
    const char* name;
    // p is the receiver and q the argument whose release is being watched.
    std::function<void(const PointRef& p, const PointRef& q)> op;
    // Whether q is expected in the pool right after the operation.
    bool releases;
};

TEST(PxPointPool, WeakArgumentsAreReleasedOnlyByReleasingOperations) {
    // Operations that return a new point have it put back inside the lambda, as nobody else would
    // do so. In the last two rows q receives the result, so releasing it would take the answer
    // away from the caller.
    const std::vector<ReleaseCase> cases = {
        {"addPoint", [](auto& p, auto& q) { p->addPoint(q); }, true},
        {"subtractPoint", [](auto& p, auto& q) { p->subtractPoint(q); }, true},
        {"scalePoint", [](auto& p, auto& q) { p->scalePoint(q); }, true},
        {"copyFrom", [](auto& p, auto& q) { p->copyFrom(q); }, true},
        {"equals", [](auto& p, auto& q) { p->equals(q); }, true},
        {"distanceTo", [](auto& p, auto& q) { p->distanceTo(q); }, true},
        {"distSquared", [](auto& p, auto& q) { p->distSquared(q); }, true},
        {"angleBetween", [](auto& p, auto& q) { p->angleBetween(q); }, true},
        {"dotProduct", [](auto& p, auto& q) { p->dotProduct(q); }, true},
        {"crossProductLength", [](auto& p, auto& q) { p->crossProductLength(q); }, true},
        {"isParallel", [](auto& p, auto& q) { p->isParallel(q); }, true},
        {"pivotDegrees", [](auto& p, auto& q) { p->pivotDegrees(q, 90); }, true},
        {"bounce", [](auto& p, auto& q) { p->bounce(q); }, true},
        {"addNew", [](auto& p, auto& q) { p->addNew(q)->put(); }, true},
        {"projectTo", [](auto& p, auto& q) { p->projectTo(q)->put(); }, true},
        {"degreesTo", [](auto& p, auto& q) { p->degreesTo(q); }, false},
        {"radiansFrom", [](auto& p, auto& q) { p->radiansFrom(q); }, false},
        {"dotProductWeak", [](auto& p, auto& q) { p->dotProductWeak(q); }, false},
        {"crossProductLengthWeak", [](auto& p, auto& q) { p->crossProductLengthWeak(q); }, false},
        {"isParallelWeak", [](auto& p, auto& q) { p->isParallelWeak(q); }, false},
        {"projectToNormalizedWeak", [](auto& p, auto& q) { p->projectToNormalizedWeak(q)->put(); }, false},
        {"copyTo (target kept)", [](auto& p, auto& q) { p->copyTo(q); }, false},
        {"rightNormal (result kept)", [](auto& p, auto& q) { p->rightNormal(q); }, false},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        PointRef p = PxPoint::weak(3, 4); // a weak receiver is never released
        PointRef q = PxPoint::weak(1, 2);
        c.op(p, q);
        EXPECT_EQ(pooled(q), c.releases);
        EXPECT_FALSE(pooled(p));
        // For the releasing cases q is already in the pool and this put is ignored; for the others
        // it is the only release.
        q->put();
        p->put();
    }
}

TEST(PxPointPool, AddPointGrowsByTheWeakPointWhichGoesBack) {
    PointRef p = PxPoint::get(10, 20);
    PointRef q = PxPoint::weak(1, 2);
    p->addPoint(q);
    EXPECT_EQ(p->x(), 11);
    EXPECT_EQ(p->y(), 22);
    EXPECT_TRUE(pooled(q));
    EXPECT_EQ(PxPoint::get().get(), q.get()); // the pool hands it out next
    p->put();
}

TEST(PxPointPool, OperatorsReleaseEachWeakOperand) {
    PointRef a = PxPoint::weak(1, 2), b = PxPoint::weak(3, 4);
    PointRef sum = PxPoint::plusOp(a, b);
    EXPECT_TRUE(pooled(a));
    EXPECT_TRUE(pooled(b));
    EXPECT_FALSE(sum->_weak);
    EXPECT_EQ(sum->x(), 4);
    EXPECT_EQ(sum->y(), 6);

    // The first pair is in the pool again, so these calls may hand out the same objects; from here
    // on a and b must not be used as if they still held their old values.
    PointRef owned = PxPoint::get(1, 1), weak = PxPoint::weak(2, 2);
    PointRef diff = PxPoint::minusOp(owned, weak);
    EXPECT_FALSE(pooled(owned));
    EXPECT_TRUE(pooled(weak));
    EXPECT_EQ(diff->x(), -1);
    // The compound form returns its left operand and releases only the right.
    PointRef left = PxPoint::weak(1, 1), right = PxPoint::weak(5, 5);
    EXPECT_EQ(PxPoint::plusEqualOp(left, right).get(), left.get());
    EXPECT_FALSE(pooled(left));
    EXPECT_TRUE(pooled(right));
    EXPECT_EQ(left->x(), 6);
    // Only points still held are put. The released operands are left out, since one of them may by
    // now be in use under another of these handles.
    for (auto* p : {&sum, &owned, &diff, &left}) (*p)->put();
}

TEST(PxPointPool, ChainedWeakReceiverStaysWeak) {
    // scale and add change the point in place and return it: (1, 2) becomes (3, 6), then (4, 7).
    // The weak mark lasts until an operation consumes the point.
    PointRef w = PxPoint::weak(1, 2)->scale(3)->add(1, 1);
    EXPECT_TRUE(w->_weak);
    EXPECT_EQ(w->x(), 4);
    PointRef p = PxPoint::get();
    p->copyFrom(w);
    EXPECT_TRUE(pooled(w));
    p->put();
}

// --- callback points ---------------------------------------------------------------

struct Heard {
    int calls = 0;
    // The coordinates are copied at each call, because the point changes between the calls of one
    // setBoth().
    std::vector<std::pair<double, double>> seen;
};

TEST(PxCallbackPoint, OneListenerHearsXThenYThenBoth) {
    Heard heard;
    // With a single listener given, it serves for x, for y and for both, so one setBoth() makes
    // three calls.
    auto p = rt::make<PxCallbackPoint>([&](PxBasePoint* pt) {
        ++heard.calls;
        heard.seen.emplace_back(pt->x(), pt->y());
    });
    EXPECT_EQ(heard.calls, 0); // constructing calls nothing
    p->setBoth(3, 4);
    // Fatal on a wrong count, because the lines below index into the recorded calls.
    ASSERT_EQ(heard.calls, 3);
    EXPECT_EQ(heard.seen[0], std::make_pair(3.0, 0.0)); // y still old
    EXPECT_EQ(heard.seen[1], std::make_pair(3.0, 4.0));
    EXPECT_EQ(heard.seen[2], std::make_pair(3.0, 4.0));
    p->set_x(5);
    EXPECT_EQ(heard.calls, 4);
    // The point function set() skips the both-listener.
    p->set(1, 1);
    // One call for x and one for y: 4 + 2 = 6.
    EXPECT_EQ(heard.calls, 6);
    // copyFromFlash uses the object's own set.
    p->copyFromFlash(platform::Point(2, 2));
    EXPECT_EQ(heard.calls, 9);
}

TEST(PxCallbackPoint, ByNameSetAndPropertyWriteReachTheListener) {
    int calls = 0;
    auto p = rt::make<PxCallbackPoint>([&](PxBasePoint*) { ++calls; });
    rt::Dynamic args[] = {rt::Dynamic(3), rt::Dynamic(4)};
    // The name "set" reaches the object's own set, as setBoth() does, hence three calls and not
    // two.
    rt::callMethod(p.get(), "set", args);
    EXPECT_EQ(calls, 3);
    rt::setProperty(p.get(), "x", rt::Dynamic(9)); // runs set_x
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(p->x(), 9);
    rt::setField(p.get(), "y", rt::Dynamic(9)); // a plain field write does not
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(rt::getProperty(p.get(), "y"), rt::Dynamic(9.0));
}

TEST(PxCallbackPoint, SeparateListenersAndTheirOrder) {
    std::string log;
    auto p = rt::make<PxCallbackPoint>([&](PxBasePoint*) { log += "x"; }, [&](PxBasePoint*) { log += "y"; });
    p->setBoth(1, 2);
    EXPECT_EQ(log, "xyx"); // the both-listener defaults to the x listener
    log.clear();
    p->zero();
    // There is no third letter: zero() does not call the both-listener.
    EXPECT_EQ(log, "yx"); // zero writes y first
}

TEST(PxCallbackPoint, NeverPooledAndDestroyDropsListeners) {
    int calls = 0;
    auto p = rt::make<PxCallbackPoint>([&](PxBasePoint*) { ++calls; });
    int before = poolLength();
    // put() leaves a callback point entirely alone: it does not enter the pool and its listener
    // still works, as the next write shows. destroy() is what silences it, and even then the
    // coordinates can be written.
    p->put();
    EXPECT_EQ(poolLength(), before);
    EXPECT_FALSE(p->_inPool);
    p->set_x(1);
    EXPECT_EQ(calls, 1);
    p->destroy();
    p->setBoth(4, 4);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(p->x(), 4);
}

TEST(PxCallbackPoint, ListenerMayDestroyThePointWhileRunning) {
    rt::Ref<PxCallbackPoint> p;
    int calls = 0;
    // destroy() drops the very listener that is running, so the point has to keep that callable
    // alive until it returns.
    p = rt::make<PxCallbackPoint>([&](PxBasePoint* pt) {
        ++calls;
        pt->destroy();
    });
    p->setBoth(1, 1);
    EXPECT_EQ(calls, 1); // y and both find no listener any more
}

// --- operations ---------------------------------------------------------------------

void expectPoint(const PointRef& p, double x, double y, double tol = 0) {
    if (tol == 0) {
        EXPECT_EQ(p->x(), x);
        EXPECT_EQ(p->y(), y);
    } else {
        EXPECT_NEAR(p->x(), x, tol);
        EXPECT_NEAR(p->y(), y, tol);
    }
}

TEST(PxPointOps, RoundingStoresWrapped32BitIntegers) {
    PointRef p = PxPoint::get(-2.5, 2.5);
    p->round();
    expectPoint(p, -2, 3);
    // 10^10 - 2 * 2^32 = 10000000000 - 8589934592 = 1410065408.
    p->set(1e10, -0.5)->floor();
    expectPoint(p, 1410065408, -1); // the low 32 bits of 10^10
    p->set(1.2, -1.2)->ceil();
    expectPoint(p, 2, -1);
    p->put();
}

TEST(PxPointOps, LengthAndDirection) {
    PointRef p = PxPoint::get(1e-8, 0);
    // A length this close to zero counts as none, so the point is left as it is and not blown up
    // to length 1.
    p->normalize();
    expectPoint(p, 1e-8, 0);
    p->set(3, 4)->normalize();
    expectPoint(p, 0.6, 0.8, 1e-12);
    // The length 10 is cut to 5, halving both coordinates. The shorter point below keeps its
    // length, as truncate() only shortens.
    p->set(6, 8)->truncate(5);
    expectPoint(p, 3, 4, 1e-12);
    p->set(3, 0)->truncate(5);
    expectPoint(p, 3, 0, 1e-12);
    // A zero point has no direction to stretch along, so neither a new length nor a new angle
    // changes it.
    p->set(0, 0)->set_length(5);
    expectPoint(p, 0, 0);
    p->set_degrees(90);
    expectPoint(p, 0, 0);
    p->set(2, 0)->set_degrees(90);
    expectPoint(p, 0, 2, 1e-12);
    // Here 0 degrees lies along positive x, unlike angleBetween(), which has its zero pointing up.
    EXPECT_NEAR(p->get_degrees(), 90, 1e-12);
    p->set(3, 4);
    EXPECT_EQ(p->get_length(), 5);
    EXPECT_EQ(p->get_lengthSquared(), 25);
    // The normals swap the coordinates and negate one: rx is -y = -4 and ly is -x = -3.
    EXPECT_EQ(p->get_rx(), -4);
    EXPECT_EQ(p->get_ly(), -3);
    p->put();
}

TEST(PxPointOps, EqualsWithinEpsilon) {
    PointRef a = PxPoint::get(0, 0);
    EXPECT_TRUE(a->equals(PxPoint::weak(1e-7, 0)));
    EXPECT_FALSE(a->equals(PxPoint::weak(2e-7, 0)));
    // NaN compares false with everything, so a test written as "difference greater than epsilon
    // means unequal" would wrongly call these points equal.
    EXPECT_FALSE(a->equals(PxPoint::weak(std::nan(""), 0)));
    a->put();
}

TEST(PxPointOps, AngleBetweenPointsZeroUp) {
    PointRef p = PxPoint::get(0, 0);
    struct Case {
        double x, y, degrees;
    };
    // With y growing downward, up is (0, -1) and gives 0, right gives 90, down 180 and left -90.
    // Two equal points have no direction and also give 0.
    for (Case c : {Case{1, 0, 90}, Case{0, 1, 180}, Case{-1, 0, -90}, Case{0, 0, 0}, Case{0, -1, 0}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_NEAR(p->angleBetween(PxPoint::weak(c.x, c.y)), c.degrees, 1e-12);
    }
    // Radians become degrees through the one constant 180 / pi: for this
    // direction that lands on -60 exactly (x 180, then / pi, misses by a bit).
    EXPECT_EQ(p->angleBetween(PxPoint::weak(-20, -10)), -60.0);
    p->put();
}

TEST(PxPointOps, LineIntersections) {
    PointRef dir = PxPoint::get(1, 0);
    // Parallel directions: NaN in a new point.
    PointRef none = dir->findIntersection(PxPoint::weak(0, 0), PxPoint::weak(0, 1), PxPoint::weak(2, 0));
    EXPECT_TRUE(std::isnan(none->x()));
    EXPECT_TRUE(std::isnan(none->y()));
    EXPECT_FALSE(none->_weak);
    // Segment (0,0)+(1,0) against (0.5,-0.5)+(0,1) meet at (0.5, 0).
    PointRef hit = dir->findIntersectionInBounds(PxPoint::weak(0, 0), PxPoint::weak(0.5, -0.5), PxPoint::weak(0, 1));
    expectPoint(hit, 0.5, 0);
    // The lines meet at x = 2, twice the length of dir from its start, so the point is outside the
    // first segment.
    PointRef miss = dir->findIntersectionInBounds(PxPoint::weak(0, 0), PxPoint::weak(2, -0.5), PxPoint::weak(0, 1));
    EXPECT_TRUE(std::isnan(miss->x()));
    EXPECT_TRUE(std::isnan(miss->y()));
    // Meeting exactly at the far end counts, at the start does not.
    PointRef end = dir->findIntersectionInBounds(PxPoint::weak(0, 0), PxPoint::weak(1, -1), PxPoint::weak(0, 1));
    expectPoint(end, 1, 0);
    PointRef start = dir->findIntersectionInBounds(PxPoint::weak(0, 0), PxPoint::weak(0, -1), PxPoint::weak(0, 1));
    EXPECT_TRUE(std::isnan(start->x()));
    // A zero direction has a cross product of 0 with any other, so it is handled like a parallel
    // line.
    EXPECT_TRUE(std::isnan(dir->ratio(PxPoint::weak(0, 0), PxPoint::weak(0, 1), PxPoint::weak(0, 0))));
    for (auto* p : {&dir, &none, &hit, &miss, &end, &start}) (*p)->put();
}

TEST(PxPointOps, SideOfLineAndContainment) {
    PointRef p = PxPoint::get(1, 1);
    // The signs match the cross product of a - p and b - p. For (0, 0) and (2, 0) that is (-1)(-1)
    // - (-1)(1) = 2, so 1; a point on the line gives 0.
    EXPECT_EQ(p->sign(PxPoint::weak(0, 0), PxPoint::weak(2, 2)), 0);
    EXPECT_EQ(p->sign(PxPoint::weak(0, 0), PxPoint::weak(2, 0)), 1);
    EXPECT_EQ(p->sign(PxPoint::weak(0, 0), PxPoint::weak(0, 2)), -1);
    p->set(10, 10);
    EXPECT_TRUE(p->inCoords(0, 0, 10, 10));
    p->set(0, 0);
    EXPECT_TRUE(p->inCoords(0, 0, 10, 10));
    rt::Ref<PxRect> r = PxRect::weak(0, 0, 10, 10);
    EXPECT_TRUE(p->inRect(r));
    EXPECT_TRUE(r->_weak); // inRect keeps its rectangle
    EXPECT_FALSE(r->_inPool);
    // Since inRect() does not release even a weak rectangle, the test has to put it back.
    r->put();
    p->put();
}

TEST(PxPointOps, RotationsTransformsAndReflections) {
    PointRef p = PxPoint::get(1, 0);
    p->rotateByDegrees(90);
    expectPoint(p, 0, 1, 1e-15);
    // Sine and cosine are passed in as exact numbers, so the result is exact, while the turn by
    // degrees above needs a tolerance.
    p->set(1, 0)->rotateWithTrig(1, 0); // sine first
    expectPoint(p, 0, 1);
    // Turning about a pivot keeps the distance and turns by the angle itself.
    p->set(2, 1)->pivotDegrees(PxPoint::weak(1, 1), 90);
    expectPoint(p, 1, 2, 1e-12);
    PxMatrix m(2, 0, 0, 3, 10, 20);
    // x = 1 * 2 + 1 * 0 + 10 = 12 and y = 1 * 0 + 1 * 3 + 20 = 23.
    p->set(1, 1)->transform(m);
    expectPoint(p, 12, 23);
    p->set(1, -1)->bounce(PxPoint::weak(0, 1));
    expectPoint(p, 1, 1);
    // The part along the normal is reversed and scaled by 0.5, and the part along the surface is
    // scaled by 0.25. The friction value is thus the share of speed kept, not the share lost.
    p->set(1, -1)->bounceWithFriction(PxPoint::weak(0, 1), 0.5, 0.25);
    expectPoint(p, 0.25, 0.5, 1e-15);
    p->put();
}

TEST(PxPointOps, DebugText) {
    PointRef p = PxPoint::get(1.23456, 2);
    // The text rounds to three decimals and shows a whole number without a point.
    EXPECT_EQ(p->toString(), "(x: 1.235 | y: 2)");
    p->put();
}

TEST(PxPointByName, FunctionsAndMembersUnderTheirRegisteredNames) {
    const rt::ClassInfo* impl = rt::findClass("pixie.math._PxPoint.PxPoint_Impl_");
    ASSERT_NE(impl, nullptr);
    EXPECT_FALSE(impl->create()); // statics only
    rt::Dynamic cls = rt::Dynamic::fromClass(impl);
    // The statics take the point they work on as their first argument; get and weak, which make
    // one, take only the coordinates.
    rt::Dynamic xy[] = {rt::Dynamic(3), rt::Dynamic(4)};
    rt::Dynamic p = rt::callMethod(cls, "get", xy);
    ASSERT_NE(p.as<PxBasePoint>(), nullptr);
    rt::Dynamic w = rt::callMethod(cls, "weak", xy);
    rt::Dynamic add[] = {p, w};
    rt::callMethod(cls, "addPoint", add);
    EXPECT_EQ(p.as<PxBasePoint>()->x(), 6);
    EXPECT_TRUE(w.as<PxBasePoint>()->_inPool);
    rt::Dynamic one[] = {p};
    // p was (3, 4) and grew by the weak (3, 4) to (6, 8), whose length is 10.
    EXPECT_EQ(rt::callMethod(cls, "get_length", one), rt::Dynamic(10.0));
    rt::Dynamic scaleArgs[] = {p, rt::Dynamic(2)}; // ky defaults to kx
    rt::callMethod(cls, "scale", scaleArgs);
    EXPECT_EQ(p.as<PxBasePoint>()->y(), 16);
    rt::Dynamic nullArgs[] = {rt::Dynamic(), p};
    // A null receiver must surface as an rt::Error that the caller can catch.
    EXPECT_THROW(rt::callMethod(cls, "addPoint", nullArgs), rt::Error);
    EXPECT_EQ(rt::getProperty(cls, "EPSILON"), rt::Dynamic(1e-7));

    const rt::ClassInfo* base = rt::findClass("pixie.math.PxBasePoint");
    ASSERT_NE(base, nullptr);
    EXPECT_NE(rt::findClass("pixie.math.PxCallbackPoint"), nullptr);
    rt::Dynamic pool = rt::getStatic(*base, "pool");
    // Scripts must see the same pool object as native code, or points released on one side would
    // be missed on the other.
    EXPECT_EQ(pool.asObject(), PxPoint::pool().get());
    EXPECT_EQ(rt::classOf(pool)->name(), "pixie.util.PxPool_pixie_math_PxBasePoint");
    rt::Ref<rt::Object> made = base->create(xy);
    EXPECT_EQ(rt::getProperty(made.get(), "y"), rt::Dynamic(4.0));
    // A point made through reflection starts outside the pool and enters it by this put.
    rt::callMethod(made.get(), "put");
    EXPECT_EQ(rt::getField(made.get(), "_inPool"), rt::Dynamic(true));
    // Only p is put here, since addPoint already gave w back.
    rt::callMethod(p.asObject(), "put");
}

} // namespace

} // namespace pointtest
