/*
 * Checks the static helpers of PxMath against fixed expected values, mostly at the edges: wrapped
 * ranges, halves, NaN and infinity, 32-bit overflow, zero-length ranges and negative sizes. The
 * last test reaches a few of the same helpers by name through the runtime's reflection, to show
 * that defaults and errors carry over. The global PxG::mouse is shared state, so the mouse test
 * swaps it and then restores it.
 */
#include "pixie/PxG.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxRect.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mathtest {

namespace {

constexpr double kPi = 3.141592653589793;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PxMath, WrapIntoRange) {
    struct Case {
        int value, min, max, expected;
    };
    // Both ends belong to the range, so its size is max - min + 1. For 25 in 3..7 the size is 5,
    // 25 - 3 = 22 leaves 2, and 3 + 2 = 5.
    for (Case c : {Case{25, 3, 7, 5}, Case{-1, 0, 9, 9}, Case{10, 0, 9, 0}, Case{-10, 0, 9, 0}, Case{5, 5, 5, 5},
                   Case{-7, -3, -1, -1}}) {
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.min) + ".." + std::to_string(c.max));
        EXPECT_EQ(PxMath::wrap(c.value, c.min, c.max), c.expected);
    }
    // The range 5..4 has size 4 - 5 + 1 = 0, so there is nothing to take the remainder by.
    try {
        PxMath::wrap(5, 5, 4);
        FAIL() << "expected an error";
    } catch (const rt::Error& e) {
        EXPECT_STREQ(e.what(), "Mod by 0 Error.");
    }
}

TEST(PxMath, RoundingAndDecimals) {
    EXPECT_EQ(PxMath::roundDecimal(1.23456, 2), 1.23);
    EXPECT_EQ(PxMath::roundDecimal(1.5, -3), 2);
    EXPECT_EQ(PxMath::roundDecimal(2.5, 0), 3);
    EXPECT_EQ(PxMath::roundDecimal(-2.5, 0), -2); // halves go up
    EXPECT_EQ(PxMath::roundDecimal(-1.25, 1), -1.2);
    // An enormous precision makes the multiplier infinite: NaN, and at once.
    EXPECT_TRUE(std::isnan(PxMath::roundDecimal(1.5, 2147483647)));
    // 10^400 is already past the largest double, about 1.8e308.
    EXPECT_TRUE(std::isnan(PxMath::roundDecimal(1.5, 400)));
    EXPECT_EQ(PxMath::getDecimals(1.0 / 3), 15);
    EXPECT_EQ(PxMath::getDecimals(0.25), 2);
    EXPECT_EQ(PxMath::getDecimals(5), 0);
    EXPECT_EQ(PxMath::getDecimals(1e-7), 0); // "1e-07" has no point
    EXPECT_EQ(PxMath::getDecimals(-0.5), 1);
}

TEST(PxMath, FastSineAndCosine) {
    EXPECT_EQ(PxMath::fastSin(kPi / 2), 1);
    EXPECT_EQ(PxMath::fastSin(0), 0);
    EXPECT_NEAR(PxMath::fastSin(3 * kPi / 2), -1, 1e-9);
    EXPECT_NEAR(PxMath::fastCos(0), 1, 1e-9);
    // The loop covers about three turns each way; 0.0012 is the error the approximation may have.
    for (double n = -20; n <= 20; n += 0.37) EXPECT_NEAR(PxMath::fastSin(n), std::sin(n), 0.0012) << n;
    // Beyond the int range the turns still come off (the folded phase, not
    // sin itself: the turn constant is short of 1/pi at that size).
    for (double n : {1e10, -1e10, 123456789012.5}) EXPECT_LE(std::abs(PxMath::fastSin(n)), 1.0) << n;
    EXPECT_TRUE(std::isnan(PxMath::fastSin(std::numeric_limits<double>::infinity())));
}

TEST(PxMath, BoundsAndComparisons) {
    EXPECT_EQ(PxMath::bound(5), 5);
    // The min lifts 5 to 10 first, then the max brings it down to 0.
    EXPECT_EQ(PxMath::bound(5, 10, 0), 0); // max applied last
    EXPECT_FALSE(PxMath::inBounds(5, std::nullopt, 3));
    EXPECT_TRUE(PxMath::inBounds(3, 3, 3));
    EXPECT_EQ(PxMath::lerp(0, 10, 1.5), 15);
    EXPECT_TRUE(PxMath::isOdd(3.9));
    EXPECT_TRUE(PxMath::isOdd(-3));
    // -2.5 counts as -2 with the fraction dropped; rounding down to -3 would make it odd.
    EXPECT_TRUE(PxMath::isEven(-2.5));
    EXPECT_EQ(PxMath::numericComparison(1, 2), -1);
    EXPECT_EQ(PxMath::numericComparison(2, 1), 1);
    EXPECT_EQ(PxMath::numericComparison(kNaN, 1), 0);
    EXPECT_EQ(PxMath::signOf(0), 1);
    EXPECT_EQ(PxMath::signOf(kNaN), 1);
    EXPECT_TRUE(PxMath::sameSign(0, -0.0));
    EXPECT_FALSE(PxMath::sameSign(-1, 0));
    EXPECT_TRUE(PxMath::equal(0, 1e-7));
    EXPECT_FALSE(PxMath::equal(0, 2e-7));
}

TEST(PxMath, IntegerHelpersWrapAt32Bits) {
    EXPECT_EQ(PxMath::maxAdd(8, 5, 10), 10);
    EXPECT_EQ(PxMath::maxAdd(2, -5, 10), 0);
    EXPECT_EQ(PxMath::maxAdd(2, -2, 10, 0), 0);
    // The sum wraps to the lowest int, which the given min allows. That value is written as
    // -2147483647 - 1 because 2147483648 itself does not fit an int.
    EXPECT_EQ(PxMath::maxAdd(2147483647, 1, 2147483647, -2147483647 - 1), -2147483647 - 1);
    // The lowest int has no positive counterpart in 32 bits, so it stays negative.
    EXPECT_EQ(PxMath::absInt(-2147483647 - 1), -2147483647 - 1);
    EXPECT_EQ(PxMath::absInt(-3), 3);
    EXPECT_EQ(PxMath::maxInt(-1, 2), 2);
    EXPECT_EQ(PxMath::minInt(-1, 2), -1);
}

TEST(PxMath, PointInRectanglesIncludesEdges) {
    EXPECT_TRUE(PxMath::pointInCoordinates(10, 10, 0, 0, 10, 10));
    EXPECT_FALSE(PxMath::pointInCoordinates(0, 0, 0, 0, -1, 10)); // negative size holds nothing
    auto r = PxRect::get(0, 0, 10, 10);
    EXPECT_TRUE(PxMath::pointInPxRect(0, 10, *r));
    r->put();
    EXPECT_TRUE(PxMath::pointInRectangle(10, 10, platform::Rectangle(0, 0, 10, 10)));
    EXPECT_EQ(PxMath::remapToRange(5, 0, 10, 100, 200), 150);
    // The source range 1..1 has length 0, and dividing 0 - 1 by it gives an infinity; isinf
    // accepts either sign.
    EXPECT_TRUE(std::isinf(PxMath::remapToRange(0, 1, 1, 0, 1))); // no error
    EXPECT_EQ(PxMath::vectorLength(3, 4), 5);
}

TEST(PxMath, MouseInRectUsesWorldOrScreenCoordinates) {
    EXPECT_TRUE(PxMath::mouseInPxRect(true, nullptr));
    // The expectations below are non-fatal, so a failed one still reaches the line that restores
    // the global.
    rt::Ref<PxMouse> saved = PxG::mouse;
    auto mouse = rt::make<PxMouse>();
    mouse->x = 50;
    mouse->y = 60;
    mouse->screenX = 5;
    mouse->screenY = 6;
    PxG::mouse = mouse;
    auto r = PxRect::get(0, 0, 10, 10);
    // The world position (50, 60) is outside the 10 by 10 rectangle and the screen position (5, 6)
    // inside it, so the two results show which pair the flag picks.
    EXPECT_FALSE(PxMath::mouseInPxRect(true, r.get()));
    EXPECT_TRUE(PxMath::mouseInPxRect(false, r.get()));
    PxG::mouse = saved;
    r->put();
}

TEST(PxMath, ByName) {
    const rt::ClassInfo* cls = rt::findClass("pixie.math.PxMath");
    ASSERT_NE(cls, nullptr);
    rt::Dynamic m = rt::Dynamic::fromClass(cls);
    EXPECT_EQ(rt::getProperty(m, "MIN_VALUE_INT"), rt::Dynamic(-2147483647));
    EXPECT_EQ(rt::getProperty(m, "MAX_VALUE_FLOAT"), rt::Dynamic(1.79e308));
    rt::Dynamic wrapArgs[] = {rt::Dynamic(25), rt::Dynamic(3), rt::Dynamic(7)};
    EXPECT_EQ(rt::callMethod(m, "wrap", wrapArgs), rt::Dynamic(5));
    rt::Dynamic badWrap[] = {rt::Dynamic(5), rt::Dynamic(5), rt::Dynamic(4)};
    EXPECT_THROW(rt::callMethod(m, "wrap", badWrap), rt::Error);
    // The null stands for a missing min, so only the max of 3 applies.
    rt::Dynamic boundArgs[] = {rt::Dynamic(5), rt::Dynamic(), rt::Dynamic(3)};
    EXPECT_EQ(rt::callMethod(m, "bound", boundArgs), rt::Dynamic(3));
    rt::Dynamic eq[] = {rt::Dynamic(1), rt::Dynamic(1.00000005)};
    EXPECT_EQ(rt::callMethod(m, "equal", eq), rt::Dynamic(true)); // default tolerance
}

} // namespace

} // namespace mathtest
