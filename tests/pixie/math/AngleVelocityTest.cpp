#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxAngle.h"
#include "pixie/math/PxVelocity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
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

TEST(PxAngle, MouseAnglesAimFromTheScreenPosition) {
    PxG::staticInit();
    rt::Ref<PxMouse> savedMouse = PxG::mouse;
    auto mouse = rt::make<PxMouse>();
    PxG::mouse = mouse;
    auto camera = rt::make<PxCamera>(0, 0, 100, 100);
    PxG::camera = camera;

    EXPECT_EQ(PxAngle::angleBetweenMouse(nullptr), 0);
    EXPECT_EQ(PxAngle::degreesBetweenMouse(nullptr), 0);
    auto o = rt::make<PxObject>(110, 10, 50, 50);
    camera->scroll->set(100, 0); // screen position (10, 10)
    mouse->screenX = 10;
    mouse->screenY = 20;
    EXPECT_DOUBLE_EQ(PxAngle::degreesBetweenMouse(o.get()), 90);
    EXPECT_DOUBLE_EQ(PxAngle::angleBetweenMouse(o.get()), kPi / 2);

    PxVelocity::accelerateTowardsMouse(o.get(), 10, 100);
    EXPECT_NEAR(o->acceleration->y(), 10, 1e-12);

    PxG::camera = nullptr;
    PxG::mouse = savedMouse;
}
