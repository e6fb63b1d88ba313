#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/SpriteFixture.h"
#include "pixie/PxSprite.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/touch/PxTouch.h"
#include "pixie/math/PxAngle.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxVelocity.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

namespace anglevelocitytest {

namespace {
using pixietest::pivotAt;
constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The default camera scrolled by (100, 0), a mouse and a touch, put back
// when the test ends.
class PointerAngles : public ::testing::Test {
protected:
    void SetUp() override {
        PxG::staticInit();
        mouse = rt::make<PxMouse>();
        touch = rt::make<PxTouch>();
        camera = rt::make<PxCamera>(0, 0, 100, 100);
        savedMouse = PxG::mouse;
        savedCamera = PxG::camera;
        PxG::mouse = mouse;
        PxG::camera = camera;
        camera->scroll->set(100, 0);
    }
    void TearDown() override {
        PxG::camera = savedCamera;
        PxG::mouse = savedMouse;
    }
    rt::Ref<PxMouse> mouse;
    rt::Ref<PxTouch> touch;
    rt::Ref<PxCamera> camera;
    rt::Ref<PxMouse> savedMouse;
    rt::Ref<PxCamera> savedCamera;
};
} // namespace

TEST(PxVelocity, ComputeVelocity) {
    struct Case {
        double velocity, acceleration, drag, max, elapsed, expected;
    };
    const Case cases[] = {
        {100, 0, 50, 0, 1, 50},     {30, 0, 50, 0, 1, 0},       {-30, 0, 50, 0, 1, 0}, // drag never reverses
        {100, 10, 1000, 0, 1, 110},                                                   // drag ignored while accelerating
        {150, 0, 0, 100, 1, 100},   {-150, 0, 0, 100, 1, -100}, {150, 0, 0, 0, 1, 150}, // max 0: no limit
        {0, 0, 0, 100, 1, 0},       {-80, 0, 50, 0, 1, -30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PxVelocity::computeVelocity(c.velocity, c.acceleration, c.drag, c.max, c.elapsed), c.expected)
            << c.velocity << " " << c.acceleration << " " << c.drag << " " << c.max;
    // NaN counts as a non-zero acceleration: it takes the acceleration branch.
    EXPECT_TRUE(std::isnan(PxVelocity::computeVelocity(10, kNaN, 5, 0, 1)));
}

TEST(PxVelocity, VelocityAndAccelerationFromAngles) {
    auto v = PxVelocity::velocityFromAngle(0, 10);
    EXPECT_EQ(v->x(), 10);
    EXPECT_EQ(v->y(), 0);
    v->put();
    v = PxVelocity::velocityFromAngle(90, 10);
    EXPECT_NEAR(v->x(), 6e-16, 1e-16);
    EXPECT_EQ(v->y(), 10);
    v->put();

    auto o = rt::make<PxObject>();
    o->velocity->set(5, 5);
    PxVelocity::accelerateFromAngle(o.get(), kPi, 10, 20, false);
    EXPECT_EQ(o->velocity->x(), 5); // kept
    EXPECT_NEAR(o->acceleration->x(), -10, 1e-12);
    EXPECT_NEAR(o->maxVelocity->x(), 20, 1e-12); // limits are magnitudes
    EXPECT_NEAR(o->maxVelocity->y(), 0, 1e-12);
    PxVelocity::accelerateFromAngle(o.get(), kPi / 2, 10, 20);
    EXPECT_EQ(o->velocity->x(), 0);
    EXPECT_NEAR(o->acceleration->y(), 10, 1e-12);
}

TEST(PxAngle, WrapAngle) {
    struct Case {
        double angle, expected;
    };
    const Case cases[] = {{190, -170}, {-190, 170}, {180, 180},   {-180, -180}, {540, 180},
                          {720, 0},    {-540, -180}, {45.5, 45.5}, {370.25, 10.25}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(PxAngle::wrapAngle(c.angle), c.expected) << c.angle;
    // Whole turns below zero come to +0, as stepping by 360 gives (a
    // remainder alone keeps the sign and prints "-0" in some text forms).
    for (double turns : {-360.0, -720.0, 360.0}) EXPECT_FALSE(std::signbit(PxAngle::wrapAngle(turns))) << turns;
    EXPECT_TRUE(std::isnan(PxAngle::wrapAngle(kNaN)));
    // These used to step by 360 forever.
    EXPECT_TRUE(std::isnan(PxAngle::wrapAngle(kInf)));
    EXPECT_TRUE(std::isnan(PxAngle::wrapAngle(-kInf)));
    const double huge = PxAngle::wrapAngle(1e300);
    EXPECT_GE(huge, -180);
    EXPECT_LE(huge, 180);
}

TEST(PxAngle, FacingAndCoordinates) {
    using D = PxDirectionFlags;
    struct Case {
        int32_t facing;
        double degrees;
    };
    const Case cases[] = {{D::RIGHT, 0}, {D::DOWN, 90}, {D::UP, -90}, {D::LEFT, 180}, {D::UP | D::LEFT, -135},
                          {D::NONE, 0},  {D::WALL, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(PxAngle::angleFromFacing(c.facing, true), c.degrees);
        EXPECT_DOUBLE_EQ(PxAngle::angleFromFacing(c.facing), c.degrees * kPi / 180);
    }

    auto polar = PxAngle::getPolarCoords(0, -1);
    EXPECT_DOUBLE_EQ(polar->x(), 1);
    EXPECT_DOUBLE_EQ(polar->y(), -90);
    auto cartesian = PxAngle::getCartesianCoords(2, 90, polar); // written into the given point
    EXPECT_EQ(cartesian, polar);
    EXPECT_NEAR(polar->x(), 0, 1e-15);
    EXPECT_DOUBLE_EQ(polar->y(), 2);
    polar->put();

    EXPECT_DOUBLE_EQ(PxAngle::degreesFromOrigin(1, 1), 45);
    EXPECT_DOUBLE_EQ(rt::getStatic(PxAngle::staticClass(), "TO_DEG").asFloat(), 180 / kPi);
}

TEST_F(PointerAngles, MouseAndTouchAnglesAimFromTheScreenPosition) {
    EXPECT_EQ(PxAngle::angleBetweenMouse(nullptr), 0);
    EXPECT_EQ(PxAngle::degreesBetweenMouse(nullptr), 0);
    auto o = rt::make<PxObject>(110, 10, 50, 50); // screen position (10, 10)
    mouse->screenX = 10;
    mouse->screenY = 20;
    EXPECT_DOUBLE_EQ(PxAngle::degreesBetweenMouse(o.get()), 90);
    EXPECT_DOUBLE_EQ(PxAngle::angleBetweenMouse(o.get()), kPi / 2);

    PxVelocity::accelerateTowardsMouse(o.get(), 10, 100);
    EXPECT_NEAR(o->acceleration->y(), 10, 1e-12);

    touch->screenX = 0;
    touch->screenY = 10;
    EXPECT_DOUBLE_EQ(PxAngle::degreesBetweenTouch(o.get(), touch.get()), 180);
    EXPECT_DOUBLE_EQ(PxAngle::angleBetweenTouch(o.get(), touch.get()), kPi);
    EXPECT_DOUBLE_EQ(PxAngle::angleBetweenTouch(o.get(), touch.get(), true), 180);
    o->velocity->set(3, 3);
    PxVelocity::accelerateTowardsTouch(o.get(), touch.get(), 10, 100);
    EXPECT_EQ(o->velocity->x(), 0);
    EXPECT_NEAR(o->acceleration->x(), -10, 1e-12);
    // No touch to aim at (getFirst() without touches) is an error, not an
    // angle of 0 that would send the object right.
    EXPECT_THROW(PxAngle::radiansBetweenTouch(o.get(), nullptr), rt::Error);
    EXPECT_THROW(PxAngle::degreesBetweenTouch(nullptr, touch.get()), rt::Error);
    EXPECT_THROW(PxVelocity::moveTowardsTouch(o.get(), nullptr), rt::Error);
}

// Sprites and points are aimed at from the pivot (position plus origin),
// not the corner; a weak target point goes back to its pool.
TEST(PxAngle, SpriteAndPointAnglesAimFromThePivot) {
    auto a = pivotAt(0, 0, 10, 10);
    auto b = pivotAt(100, 0, -90, 20); // pivot (10, 20): straight down from A's
    EXPECT_DOUBLE_EQ(PxAngle::radiansBetween(a.get(), b.get()), kPi / 2);
    EXPECT_DOUBLE_EQ(PxAngle::degreesBetween(b.get(), a.get()), -90);
    EXPECT_DOUBLE_EQ(PxAngle::angleBetween(a.get(), b.get(), true), 90);

    auto weak = PxPoint::weak(0, 10);
    EXPECT_DOUBLE_EQ(PxAngle::degreesBetweenPoint(a.get(), weak), 180);
    EXPECT_TRUE(weak->_inPool);
    auto owned = PxPoint::get(20, 0);
    EXPECT_DOUBLE_EQ(PxAngle::angleBetweenPoint(a.get(), owned), -kPi / 4);
    EXPECT_FALSE(owned->_inPool);
    owned->put();

    EXPECT_THROW(PxAngle::angleBetween(a.get(), nullptr), rt::Error);
    EXPECT_THROW(PxAngle::radiansBetweenPoint(a.get(), nullptr), rt::Error);

    const rt::Dynamic cls = rt::Dynamic::fromClass(&PxAngle::staticClass());
    const rt::Dynamic sprites[] = {rt::Dynamic(a), rt::Dynamic(b)};
    EXPECT_DOUBLE_EQ(rt::callMethod(cls, "angleBetween", sprites).asFloat(), kPi / 2);
}

// Speed, or with a time limit whatever covers the integer pivot distance
// in that time, truncated.
TEST_F(PointerAngles, MoveTowardsSetsTheVelocityAtSpeedOrByTime) {
    auto source = pivotAt(0, 0, 10, 10);
    auto dest = pivotAt(100, 10, 10, 0); // pivot 100 to the right
    struct Case {
        double speed;
        int32_t maxTime;
        double expectedX;
    };
    for (const Case& c : {Case{60, 0, 60}, Case{60, 500, 200}, Case{60, 300, 333}}) {
        PxVelocity::moveTowardsObject(source.get(), dest.get(), c.speed, c.maxTime);
        EXPECT_DOUBLE_EQ(source->velocity->x(), c.expectedX) << c.maxTime;
        EXPECT_DOUBLE_EQ(source->velocity->y(), 0) << c.maxTime;
    }

    // A weak point target is read twice (angle and distance) but goes back
    // once, after both.
    auto weak = PxPoint::weak(10, 110);
    PxVelocity::moveTowardsPoint(source.get(), weak, 60, 500);
    EXPECT_TRUE(weak->_inPool);
    EXPECT_NEAR(source->velocity->x(), 0, 1e-12);
    EXPECT_DOUBLE_EQ(source->velocity->y(), 200);

    // Pointer forms aim from the screen anchor but time by the pivot
    // distance: source corner (110, 0) is at screen (10, 0), its pivot at
    // (120, 10); the touch at screen (10, 100) lies straight below.
    source->set_x(110);
    touch->screenX = 10;
    touch->screenY = 100;
    PxVelocity::moveTowardsTouch(source.get(), touch.get(), 60, 1000);
    EXPECT_NEAR(source->velocity->x(), 0, 1e-12);
    EXPECT_DOUBLE_EQ(source->velocity->y(), PxMath::distanceToTouch(source.get(), touch.get()));
    mouse->screenX = 10;
    mouse->screenY = -50;
    PxVelocity::moveTowardsMouse(source.get());
    EXPECT_DOUBLE_EQ(source->velocity->y(), -60);

    PxVelocity::accelerateTowardsObject(source.get(), dest.get(), 10, 100);
    EXPECT_EQ(source->velocity->y(), 0); // cleared
    EXPECT_NEAR(source->acceleration->x(), -10, 1e-12);
    auto owned = PxPoint::get(120, 110);
    PxVelocity::accelerateTowardsPoint(source.get(), owned, 10, 100);
    EXPECT_NEAR(source->acceleration->y(), 10, 1e-12);
    EXPECT_FALSE(owned->_inPool);
    owned->put();
}

TEST(PxVelocity, VelocityFromFacing) {
    using D = PxDirectionFlags;
    auto s = rt::make<PxSprite>();
    for (auto [facing, x, y] : {std::tuple{D::RIGHT, 10.0, 0.0}, {D::DOWN, 0.0, 10.0}, {D::LEFT, -10.0, 0.0}}) {
        s->facing = facing;
        auto v = PxVelocity::velocityFromFacing(s.get(), 10);
        EXPECT_NEAR(v->x(), x, 1e-12) << facing;
        EXPECT_NEAR(v->y(), y, 1e-12) << facing;
        v->put();
    }
    EXPECT_THROW(PxVelocity::velocityFromFacing(nullptr, 10), rt::Error);
}

} // namespace anglevelocitytest
