/*
 * Drives tweens along lines, circles, single curves and paths of several segments, and compares
 * where they arrive with positions worked out by hand. A test builds a tween, advances the
 * fixture's manager by chosen amounts of time, then reads the tween's own x and y or those of the
 * object attached to it. Time adds up over the update calls of a test, so an expected position
 * depends on all the steps before it. Where a factory call ends its numbers with false, the number
 * before it is a speed, and the duration follows from the length.
 */
#include "../TweenFixture.h"

#include "pixie/PxObject.h"
#include "pixie/tweens/motion/CircularMotion.h"
#include "pixie/tweens/motion/CubicMotion.h"
#include "pixie/tweens/motion/LinearMotion.h"
#include "pixie/tweens/motion/LinearPath.h"
#include "pixie/tweens/motion/QuadMotion.h"
#include "pixie/tweens/motion/QuadPath.h"

#include <cmath>

namespace tweentest {
namespace {

constexpr double kPi = 3.141592653589793;

// Builds a new list on each call, so no two paths share one: a cancelled path empties its list and
// puts the points back in the pool, as the last test here checks.
rt::Ref<PxArray<PxBasePoint>> path(std::initializer_list<std::pair<double, double>> points) {
    auto list = rt::make<PxArray<PxBasePoint>>();
    for (auto [px, py] : points) list->push(PxPoint::weak(px, py));
    return list;
}

// Makes a path start on its last point and run to its first; the shares of length are then walked
// from 1 down to 0.
rt::Dynamic backwardOptions() { return rt::newAnon({{"type", rt::Dynamic(PxTween::BACKWARD)}}); }

// The curve's length summed over many short chords.
double chordLength(double x0, double y0, double x1, double y1, double x2, double y2) {
    double length = 0, px = x0, py = y0;
    for (int i = 1; i <= 100000; ++i) {
        const double t = i / 100000.0, u = 1 - t;
        const double qx = u * u * x0 + 2 * u * t * x1 + t * t * x2, qy = u * u * y0 + 2 * u * t * y1 + t * t * y2;
        // A chord is never longer than its arc, so the sum comes up to the true length from below.
        // With 100000 steps the gap stays far under the relative 1e-5 that the length test allows.
        length += std::hypot(qx - px, qy - py);
        px = qx;
        py = qy;
    }
    return length;
}

TEST_F(TweenTest, ALinearMotionAtASpeedLastsItsLengthOverTheSpeed) {
    auto object = rt::make<PxObject>();
    // 300 across and 400 down make a length of 500, and at a speed of 100 that takes 5 seconds.
    auto t = PxTween::linearMotion(object.get(), 0, 0, 300, 400, 100, false);
    EXPECT_DOUBLE_EQ(t->get_distance(), 500);
    EXPECT_DOUBLE_EQ(t->duration, 5);
    manager->update(4.9);
    EXPECT_TRUE(listed(t.get()));
    manager->update(0.1);
    // The update that completes the 5 seconds takes the tween off the manager's list and puts the
    // object exactly on the end, which is why the comparisons below allow no tolerance.
    EXPECT_FALSE(listed(t.get()));
    EXPECT_EQ(object->x, 300);
    EXPECT_EQ(object->y, 400);
}

TEST_F(TweenTest, TheObjectTrailsTheMotionByOneUpdateAndIsImmovableMeanwhile) {
    auto object = rt::make<PxObject>(7, 7);
    // The object begins at (7, 7), so an x of 0 after the first update can only come from the
    // motion placing it. 100 units in 4 seconds is 25 a second.
    auto t = PxTween::linearMotion(object.get(), 0, 0, 100, 0, 4.0);
    EXPECT_TRUE(object->immovable);
    manager->update(1);
    EXPECT_DOUBLE_EQ(t->x, 25);
    EXPECT_EQ(object->x, 0); // the start point, placed before the new point was computed
    manager->update(1);
    EXPECT_DOUBLE_EQ(t->x, 50);
    // The object now stands on the 25 that the tween reached one update earlier, while the tween
    // itself is already at 50.
    EXPECT_DOUBLE_EQ(object->x, 25);
    manager->update(2); // the finishing update places it on the end
    EXPECT_EQ(object->x, 100);
    EXPECT_EQ(object->y, 0);
    EXPECT_FALSE(object->immovable);

    // Cancelling gives the flag back too; an immovable object stays so.
    auto stuck = rt::make<PxObject>();
    stuck->set_immovable(true);
    // This object was immovable before its tween began and the next one was not, so the two checks
    // after cancelling tell restoring the old flag from merely clearing it.
    auto u = PxTween::linearMotion(stuck.get(), 0, 0, 10, 10, 1.0);
    auto free = rt::make<PxObject>();
    auto v = PxTween::linearMotion(free.get(), 0, 0, 10, 10, 1.0);
    manager->update(0.5);
    u->cancel();
    v->cancel();
    EXPECT_TRUE(stuck->immovable);
    EXPECT_FALSE(free->immovable);
}

TEST_F(TweenTest, ADelayedMotionHoldsTheObjectAtItsStart) {
    auto object = rt::make<PxObject>(50, 50);
    // Angle 90 on a radius of 50 about (100, 100) is the top of the circle, (100, 50), since y
    // grows downwards. After 0.5 of the 1 second delay the object has already left its own (50,
    // 50) for that point.
    PxTween::circularMotion(object.get(), 100, 100, 50, 90, true, 1.0, true,
                            rt::newAnon({{"startDelay", rt::Dynamic(1.0)}}));
    manager->update(0.5);
    EXPECT_NEAR(object->x, 100, 1e-9);
    EXPECT_NEAR(object->y, 50, 1e-9);
}

TEST_F(TweenTest, CurvesAndCirclesPassTheirPoints) {
    auto quad = PxTween::quadMotion(nullptr, 0, 0, 50, 100, 100, 0, 1.0);
    auto cubic = PxTween::cubicMotion(nullptr, 0, 0, 0, 100, 100, 100, 100, 0, 1.0);
    // Clockwise from the top, a quarter of the time leads to the right side (150, 100), half to
    // the bottom (100, 150), and the full turn back to (100, 50).
    auto circle = PxTween::circularMotion(nullptr, 100, 100, 50, 90, true, 1.0);
    EXPECT_NEAR(circle->x, 100, 1e-9); // set up on its start point
    EXPECT_NEAR(circle->y, 50, 1e-9);
    manager->update(0.25);
    EXPECT_NEAR(circle->x, 150, 1e-9);
    EXPECT_NEAR(circle->y, 100, 1e-9);
    manager->update(0.25);
    // At half time the control point weighs 0.5 and each end 0.25: x is 0.5 · 50 + 0.25 · 100 = 50
    // and y is 0.5 · 100 = 50.
    EXPECT_DOUBLE_EQ(quad->x, 50);
    EXPECT_DOUBLE_EQ(quad->y, 50);
    EXPECT_DOUBLE_EQ(cubic->x, 50);
    EXPECT_DOUBLE_EQ(cubic->y, 75); // (0 + 3·100 + 3·100 + 0) / 8
    EXPECT_NEAR(circle->x, 100, 1e-9);
    EXPECT_NEAR(circle->y, 150, 1e-9);
    manager->update(0.5);
    EXPECT_NEAR(circle->x, 100, 1e-9);
    EXPECT_NEAR(circle->y, 50, 1e-9);

    auto timed = PxTween::circularMotion(nullptr, 0, 0, 50, 0, false, 100, false);
    EXPECT_NEAR(timed->duration, 2 * kPi * 50 / 100, 1e-12); // about 3.14 s
    EXPECT_NEAR(timed->get_circumference(), 2 * kPi * 50, 1e-12);
}

TEST_F(TweenTest, QuadraticLengthsMatchTheCurveAndSetTheDurationAtASpeed) {
    // A row holds start, control and end. The straight ones matter because the usual closed
    // formula for the length can divide by zero there. Out and back reaches x = 50 and returns, a
    // length of 100; the last row turns at x = 133.3 and comes back to 100, about 166.7 in all.
    const double curves[][6] = {
        {0, 0, 50, 100, 100, 0},
        {10, -20, 300, 40, -50, 90},
        {0, 0, 50, 0, 100, 0}, // no bend: a straight segment
        {0, 0, 0, 0, 30, 40},  // the control on the start
        {0, 0, 100, 0, 0, 0},  // out and back along one line
        {0, 0, 200, 0, 100, 0}, // past the end and back to it
    };
    for (const auto& c : curves) {
        auto t = PxTween::quadMotion(nullptr, c[0], c[1], c[2], c[3], c[4], c[5], 10.0, false);
        const double expected = chordLength(c[0], c[1], c[2], c[3], c[4], c[5]);
        EXPECT_NEAR(t->get_distance(), expected, 1e-5 * expected) << c[2] << "," << c[3];
        EXPECT_NEAR(t->duration, expected / 10, 1e-5 * expected);
    }
}

TEST_F(TweenTest, LinearPathsWalkTheirSegmentsByShareOfLength) {
    auto object = rt::make<PxObject>();
    // Two segments of 100 each put the corner at share 0.5. At 0.75 the walk is therefore halfway
    // down the second segment, at (100, 50).
    auto t = PxTween::linearPath(object.get(), path({{0, 0}, {100, 0}, {100, 100}}), 1.0);
    EXPECT_DOUBLE_EQ(t->distance, 200);
    EXPECT_EQ(t->_pointT, (std::vector<double>{0, 0.5, 1}));
    manager->update(0.75);
    EXPECT_DOUBLE_EQ(object->x, 100); // a path places its object in every update
    EXPECT_DOUBLE_EQ(object->y, 50);
    // An index past the end gives the last point instead of failing.
    EXPECT_EQ(t->getPoint(5).get(), t->points->at(2));
    manager->update(0.25); // the last segment is the furthest the walk goes
    EXPECT_DOUBLE_EQ(object->x, 100);
    EXPECT_DOUBLE_EQ(object->y, 100);

    auto back = PxTween::linearPath(nullptr, path({{0, 0}, {100, 0}, {100, 100}}), 1.0, true, backwardOptions());
    // An update of no time is enough to put a backward path on its last point.
    manager->update(0);
    EXPECT_DOUBLE_EQ(back->x, 100);
    EXPECT_DOUBLE_EQ(back->y, 100);
    // 0.75 of 200 is 150 units back from the end: the whole second segment and half of the first,
    // which leaves (50, 0).
    manager->update(0.75);
    EXPECT_DOUBLE_EQ(back->x, 50);
    EXPECT_DOUBLE_EQ(back->y, 0);
    manager->update(0.25);
    EXPECT_DOUBLE_EQ(back->x, 0);
    EXPECT_DOUBLE_EQ(back->y, 0);

    // At a speed, over the whole length.
    auto fast = PxTween::linearPath(nullptr, path({{0, 0}, {30, 40}, {30, 0}}), 10.0, false);
    EXPECT_DOUBLE_EQ(fast->duration, 9);
    EXPECT_DOUBLE_EQ(fast->_speed, 10);
}

TEST_F(TweenTest, QuadPathsWalkTheirCurvesByShareOfLength) {
    // Two mirrored arches of equal length: the joint is at half.
    auto t = PxTween::quadPath(nullptr, path({{0, 0}, {50, 100}, {100, 0}, {150, -100}, {200, 0}}), 1.0);
    EXPECT_EQ(t->_numSegs, 2);
    ASSERT_EQ(t->_curveT.size(), 3u);
    EXPECT_EQ(t->_curveT[0], 0);
    EXPECT_NEAR(t->_curveT[1], 0.5, 1e-12);
    EXPECT_EQ(t->_curveT[2], 1);
    manager->update(0.25);
    EXPECT_NEAR(t->x, 50, 1e-9);
    EXPECT_NEAR(t->y, 50, 1e-9);
    manager->update(0.5);
    EXPECT_NEAR(t->x, 150, 1e-9);
    EXPECT_NEAR(t->y, -50, 1e-9);

    auto back = PxTween::quadPath(nullptr, path({{0, 0}, {50, 100}, {100, 0}, {150, -100}, {200, 0}}), 1.0, true,
                                  backwardOptions());
    // A quarter of the time run backwards is share 0.75 of the path, the middle of the second
    // arch.
    manager->update(0.25);
    EXPECT_NEAR(back->x, 150, 1e-9);
    EXPECT_NEAR(back->y, -50, 1e-9);
    manager->update(0.5);
    EXPECT_NEAR(back->x, 50, 1e-9);
    EXPECT_NEAR(back->y, 50, 1e-9);
}

TEST_F(TweenTest, PathsWithTooFewPointsRefuseToMove) {
    const char* linear = "A LinearPath must have at least 2 points to operate.";
    const char* quad = "A QuadPath must have at least 3 points to operate and number of points must be a odd.";
    EXPECT_EQ(errorOf([&] { PxTween::linearPath(nullptr, path({{1, 1}})); }), linear);
    // n curves need 2n + 1 points, so four points are refused although they exceed the minimum of
    // three.
    EXPECT_EQ(errorOf([&] { PxTween::quadPath(nullptr, path({{0, 0}, {1, 1}, {2, 2}, {3, 3}})); }), quad);
    // A null list is reported with the same message as a list that is too short.
    EXPECT_EQ(errorOf([&] { PxTween::quadPath(nullptr, nullptr); }), quad);
    EXPECT_EQ(errorOf([&] { rt::make<LinearPath>()->getPoint(0); }), "No points have been added to the path yet.");
    EXPECT_EQ(errorOf([&] { rt::make<QuadPath>()->getPoint(0); }), "No points have been added to the path yet.");
    // A refused path must not stay behind in the manager, where the next update would try to walk
    // it.
    EXPECT_EQ(manager->count(), 0);
}

TEST_F(TweenTest, APathGivenMorePointsRecomputesItsShares) {
    auto linear = rt::make<LinearPath>(rt::Dynamic(), manager.get());
    linear->addPoint(0, 0)->addPoint(100, 0)->setMotion(1.0);
    // The first setMotion gave the shares 0 and 1 for a single segment. The second has to build
    // them anew, not append, to arrive at 0, 0.5 and 1.
    linear->addPoint(100, 100)->setMotion(1.0);
    EXPECT_EQ(linear->_pointT, (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(rt::fromDynamic<std::vector<double>>(rt::getProperty(linear.get(), "_pointT")),
              (std::vector<double>{0, 0.5, 1})); // scripts read a copy

    auto quad = rt::make<QuadPath>(rt::Dynamic(), manager.get());
    quad->addPoint(0, 0)->addPoint(50, 0)->addPoint(100, 0)->setMotion(1.0);
    EXPECT_DOUBLE_EQ(quad->_distance, 100);
    // The curves are now 100 and 200 long. A total of 300, not 400, shows that the sum starts
    // again from zero, and the joint falls at 100 / 300.
    quad->addPoint(150, 0)->addPoint(300, 0)->setMotion(1.0);
    EXPECT_DOUBLE_EQ(quad->_distance, 300);
    EXPECT_EQ(quad->_curveT.size(), 3u);
    EXPECT_NEAR(quad->_curveT[1], 1.0 / 3, 1e-12);
}

TEST_F(TweenTest, MotionsAnswerForTheirObjectsPosition) {
    auto object = rt::make<PxObject>();
    auto t = PxTween::linearMotion(object.get(), 0, 0, 1, 1);
    const rt::Dynamic o(object);
    // Without a field name the question is whether the tween works on the object at all; with one,
    // only x and y are claimed.
    EXPECT_TRUE(t->isTweenOf(o, std::nullopt));
    EXPECT_TRUE(t->isTweenOf(o, "x"));
    EXPECT_TRUE(t->isTweenOf(o, "y"));
    EXPECT_FALSE(t->isTweenOf(o, "angle"));
    EXPECT_FALSE(t->isTweenOf(rt::Dynamic(rt::make<PxObject>()), "x"));
}

TEST_F(TweenTest, DestroyedPathsGiveTheirPointsBack) {
    auto t = PxTween::linearPath(nullptr, path({{0, 0}, {10, 0}}), 1.0);
    // Keeps a reference of its own, because cancelling empties the list through which the point
    // was reached.
    rt::Ref<PxBasePoint> first = t->points->items[0];
    manager->update(0.5);
    t->cancel();
    EXPECT_TRUE(first->_inPool);
    EXPECT_EQ(t->points->length(), 0);
    manager->update(0.5); // nothing left to walk
}

} // namespace
} // namespace tweentest
