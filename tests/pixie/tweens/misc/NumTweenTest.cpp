/*
 * Checks that a number tween passes its value to the given function on each update, and when
 * onStart runs relative to that value.
 */
#include "../TweenFixture.h"

#include "pixie/tweens/misc/NumTween.h"

namespace tweentest {
namespace {

TEST_F(TweenTest, NumbersReachTheirFunctionOnEveryUpdateDelayIncluded) {
    std::vector<double> values;
    auto t = PxTween::num(10, 20, 1.0, rt::newAnon({{"startDelay", rt::Dynamic(0.5)}}),
                          [&](double v) { values.push_back(v); });
    manager->update(0.25);
    manager->update(0.25);
    manager->update(0.5);
    manager->update(0.5);
    // The clock reads 0.25, 0.5, 1.0 and 1.5. The first two are within the delay and give the
    // start value, then come 10 + 10 * 0.5 = 15 and the end.
    EXPECT_EQ(values, (std::vector<double>{10, 10, 15, 20}));
    EXPECT_EQ(t->value, 20);

    // onStart runs before the value changes in the same update.
    double atStart = -1;
    auto u = PxTween::num(0, 4, 1.0, rt::newAnon({{"onStart", rt::toDynamic(PxTween::TweenCallback([&](PxTween* self) {
                                                       atStart = static_cast<NumTween*>(self)->value;
                                                   }))}}));
    manager->update(0.5);
    EXPECT_EQ(atStart, 0);
    EXPECT_EQ(u->value, 2);
}

} // namespace
} // namespace tweentest
