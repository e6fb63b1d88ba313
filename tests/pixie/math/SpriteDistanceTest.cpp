// Distances measured from sprites' pivots (position plus origin).
#include "pixie/SpriteFixture.h"
#include "pixie/PxSprite.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxPoint.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

namespace {
using pixietest::pivotAt;

TEST(SpriteDistance, MeasuresBetweenPivotsNotCorners) {
    // Corners 100 apart on x; pivots (10, 10) and (40, 50): 30, 40 → 50.
    auto a = pivotAt(0, 0, 10, 10);
    // The origin may be negative: 100 - 60 puts this pivot at x 40, left of its corner.
    auto b = pivotAt(100, 0, -60, 50);
    EXPECT_EQ(PxMath::distanceBetween(a.get(), b.get()), 50);
    // The distance is exactly 50, so this shows the limit is exclusive unless the last argument
    // includes it.
    EXPECT_FALSE(PxMath::isDistanceWithin(a.get(), b.get(), 50));
    EXPECT_TRUE(PxMath::isDistanceWithin(a.get(), b.get(), 50, true));
    EXPECT_TRUE(PxMath::isDistanceWithin(a.get(), b.get(), 50.001));

    // Whole pixels truncate: sqrt(2) × 10 = 14.14 gives 14.
    auto c = pivotAt(10, 10, 0, 0);
    auto d = pivotAt(0, 0, 0, 0);
    EXPECT_EQ(PxMath::distanceBetween(c.get(), d.get()), 14);
}

TEST(SpriteDistance, PointsAreReadThenWeakOnesGoBack) {
    auto s = pivotAt(0, 0, 3, 4);
    auto weak = PxPoint::weak(0, 0);
    // The weak point is released by this call, so it must not be passed on to another one.
    EXPECT_EQ(PxMath::distanceToPoint(s.get(), weak), 5);
    EXPECT_TRUE(weak->_inPool);
    auto owned = PxPoint::get(0, 0);
    EXPECT_TRUE(PxMath::isDistanceToPointWithin(s.get(), owned, 5, true));
    EXPECT_FALSE(PxMath::isDistanceToPointWithin(s.get(), owned, 5));
    EXPECT_FALSE(owned->_inPool); // still the caller's
    // Two calls have read this point without releasing it, so the test has to return it.
    owned->put();

    auto weakToo = PxPoint::weak(6, 8);
    // From the pivot (3, 4) to (6, 8) is 5, just under the limit.
    EXPECT_TRUE(PxMath::isDistanceToPointWithin(s.get(), weakToo, 5.1));
    EXPECT_TRUE(weakToo->_inPool);
}

TEST(SpriteDistance, MissingSpritesOrPointsThrowByNameAndInCode) {
    auto s = pivotAt(0, 0, 0, 0);
    EXPECT_THROW(PxMath::distanceBetween(s.get(), nullptr), rt::Error);
    // The point is valid, so the error can only come from the missing sprite.
    EXPECT_THROW(PxMath::distanceToPoint(nullptr, PxPoint::get()), rt::Error);
    EXPECT_THROW(PxMath::isDistanceToPointWithin(s.get(), nullptr, 1), rt::Error);
    const rt::ClassInfo* math = rt::findClass("pixie.math.PxMath");
    ASSERT_TRUE(math);
    const rt::Dynamic cls = rt::Dynamic::fromClass(math);
    const rt::Dynamic between[] = {rt::Dynamic(s), rt::Dynamic(pivotAt(3, 4, 0, 0))};
    EXPECT_EQ(rt::callMethod(cls, "distanceBetween", between), rt::Dynamic(5));
    // The empty value stands where the second sprite belongs, so null has to be caught on the
    // by-name route as well.
    const rt::Dynamic missing[] = {rt::Dynamic(s), rt::Dynamic(), rt::Dynamic(1)};
    EXPECT_THROW(rt::callMethod(cls, "isDistanceWithin", missing), rt::Error);
}

} // namespace
