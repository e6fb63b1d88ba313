/*
 * Checks the easing functions numerically, each taking a progress value t and returning the eased
 * value. One shared name-and-pointer table drives both the check at t = 0 and t = 1 and the check
 * that reflection finds the same functions by name. Between those, hand-picked points pin down
 * values inside the run, overshoots, and the joins between branches. The tests keep no state
 * between them beyond that constant table.
 */
#include "pixie/tweens/PxEase.h"

#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Ease = double (*)(double);

// The name serves both as the failure label and as the key for the reflective lookup, so it must
// match the registered static exactly.
struct Named {
    const char* name;
    Ease f;
};

// An ease left out of this table is skipped silently by both tests that loop over it. The static
// vector is built on the first call, so the returned reference stays valid for later callers.
const std::vector<Named>& allEases() {
    static const std::vector<Named> eases = {
        {"linear", &PxEase::linear},
        {"quadIn", &PxEase::quadIn},
        {"quadOut", &PxEase::quadOut},
        {"quadInOut", &PxEase::quadInOut},
        {"cubeIn", &PxEase::cubeIn},
        {"cubeOut", &PxEase::cubeOut},
        {"cubeInOut", &PxEase::cubeInOut},
        {"quartIn", &PxEase::quartIn},
        {"quartOut", &PxEase::quartOut},
        {"quartInOut", &PxEase::quartInOut},
        {"quintIn", &PxEase::quintIn},
        {"quintOut", &PxEase::quintOut},
        {"quintInOut", &PxEase::quintInOut},
        {"smoothStepIn", &PxEase::smoothStepIn},
        {"smoothStepOut", &PxEase::smoothStepOut},
        {"smoothStepInOut", &PxEase::smoothStepInOut},
        {"smootherStepIn", &PxEase::smootherStepIn},
        {"smootherStepOut", &PxEase::smootherStepOut},
        {"smootherStepInOut", &PxEase::smootherStepInOut},
        {"sineIn", &PxEase::sineIn},
        {"sineOut", &PxEase::sineOut},
        {"sineInOut", &PxEase::sineInOut},
        {"bounceIn", &PxEase::bounceIn},
        {"bounceOut", &PxEase::bounceOut},
        {"bounceInOut", &PxEase::bounceInOut},
        {"circIn", &PxEase::circIn},
        {"circOut", &PxEase::circOut},
        {"circInOut", &PxEase::circInOut},
        {"expoIn", &PxEase::expoIn},
        {"expoOut", &PxEase::expoOut},
        {"expoInOut", &PxEase::expoInOut},
        {"backIn", &PxEase::backIn},
        {"backOut", &PxEase::backOut},
        {"backInOut", &PxEase::backInOut},
        {"elasticIn", &PxEase::elasticIn},
        {"elasticOut", &PxEase::elasticOut},
        {"elasticInOut", &PxEase::elasticInOut},
    };
    return eases;
}

TEST(PxEase, EndsAreZeroAndOneExceptTheExponentialTails) {
    // 2^-10 is 0.0009765625, far above the 1e-12 tolerance, so eases that stop this far short of 0
    // or 1 need their own expected ends.
    const double tail = std::pow(2, -10);
    for (const Named& e : allEases()) {
        const std::string name = e.name;
        double at0 = 0, at1 = 1;
        if (name == "expoIn") at0 = tail;
        if (name == "expoOut") at1 = 1 - tail;
        // Each half is a full curve at half height, so the tail is halved too: about 0.000488 at 0
        // and 0.999512 at 1.
        if (name == "expoInOut") at0 = tail / 2, at1 = 1 - tail / 2;
        if (name == "elasticIn") at0 = -tail;
        if (name == "elasticOut") at1 = 1 + tail;
        EXPECT_NEAR(e.f(0), at0, 1e-12) << name;
        EXPECT_NEAR(e.f(1), at1, 1e-12) << name;
    }
}

TEST(PxEase, ValuesInsideTheRun) {
    struct Case {
        Ease f;
        double t, expected;
        const char* what;
    };
    const double s2 = std::sqrt(2.0) / 2;
    // In-out cases follow from the plain ease at double speed and half height: quadInOut(0.25) is
    // 0.5² / 2 = 0.125, and by symmetry quadInOut(0.75) is 1 - 0.125 = 0.875. The bounceOut case
    // works out to 0.015625 + 0.75 = 0.765625.
    const Case cases[] = {
        {&PxEase::quadOut, 0.5, 0.75, "quadOut"},
        {&PxEase::quadInOut, 0.25, 0.125, "quadInOut first half"},
        {&PxEase::quadInOut, 0.75, 0.875, "quadInOut second half"},
        {&PxEase::cubeInOut, 0.25, 0.0625, "cubeInOut"},
        {&PxEase::cubeOut, 0.5, 0.875, "cubeOut"},
        {&PxEase::quartOut, 0.5, 0.9375, "quartOut"},
        {&PxEase::quartInOut, 0.75, 0.96875, "quartInOut"},
        {&PxEase::quintInOut, 0.25, 0.015625, "quintInOut"},
        {&PxEase::quintInOut, 0.75, 0.984375, "quintInOut second half"},
        {&PxEase::smoothStepIn, 0.5, 0.3125, "smoothStepIn"},
        {&PxEase::smoothStepOut, 0.5, 0.6875, "smoothStepOut"},
        {&PxEase::smootherStepInOut, 0.5, 0.5, "smootherStepInOut"},
        {&PxEase::smootherStepIn, 0.5, 0.20703125, "smootherStepIn"},
        {&PxEase::sineIn, 0.5, 1 - s2, "sineIn"},
        {&PxEase::sineOut, 0.5, s2, "sineOut"},
        {&PxEase::sineInOut, 0.25, 0.5 - s2 / 2, "sineInOut"},
        {&PxEase::circIn, 0.5, 1 - std::sqrt(0.75), "circIn"},
        {&PxEase::circInOut, 0.25, (1 - std::sqrt(0.75)) / 2, "circInOut"},
        {&PxEase::expoIn, 0.5, std::pow(2, -5), "expoIn"},
        {&PxEase::expoInOut, 0.5, 0.5, "expoInOut"},
        {&PxEase::backIn, 0.5, 0.25 * (2.70158 * 0.5 - 1.70158), "backIn"},
        {&PxEase::backInOut, 0.25, 0.25 * (2.70158 * 0.5 - 1.70158) / 2, "backInOut"},
        {&PxEase::bounceOut, 0.5, 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75, "bounceOut"},
        {&PxEase::bounceInOut, 0.5, 0.5, "bounceInOut"},
        {&PxEase::elasticInOut, 0.5, 0.5, "elasticInOut"},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.f(c.t), c.expected, 1e-12) << c.what;
}

TEST(PxEase, OvershootsAndBranchBoundaries) {
    // Back and elastic eases leave 0..1 in the middle of the run.
    EXPECT_NEAR(PxEase::backIn(0.42), -0.1, 0.001);
    // Out eases mirror the in eases, out(t) = 1 - in(1 - t), so 0.58 pairs with 0.42 above and 1.1
    // with -0.1.
    EXPECT_NEAR(PxEase::backOut(0.58), 1.1, 0.001);
    EXPECT_NEAR(PxEase::elasticOut(0.1735), 1.2748, 0.0001);
    EXPECT_NEAR(PxEase::elasticIn(0.8265), -0.2748, 0.0001);
    // bounceOut is continuous where each next branch takes over.
    for (double b : {PxEase::B1, PxEase::B2, PxEase::B4}) {
        EXPECT_NEAR(PxEase::bounceOut(b), 1, 1e-12) << b;
        // The nearest double below b still falls in the earlier branch, so both sides of the join
        // are tested.
        EXPECT_NEAR(PxEase::bounceOut(std::nextafter(b, 0.0)), 1, 1e-12) << b;
    }
    // Outside 0..1 the circular eases have no value; the others extrapolate.
    EXPECT_TRUE(std::isnan(PxEase::circIn(1.5)));
    // The root is taken of 1 - (t - 1)², here 1 - 2.25, which is negative and gives NaN.
    EXPECT_TRUE(std::isnan(PxEase::circOut(-0.5)));
    EXPECT_DOUBLE_EQ(PxEase::quadIn(2), 4);
}

TEST(PxEase, EveryEaseAndConstantIsReachableByName) {
    const rt::ClassInfo* cls = rt::findClass("pixie.tweens.PxEase");
    // Fatal, because the pointer is dereferenced below.
    ASSERT_NE(cls, nullptr);
    EXPECT_FALSE(cls->canCreate());
    for (const Named& e : allEases()) {
        const rt::Dynamic value = rt::getStatic(*cls, e.name);
        ASSERT_TRUE(value.isFunction()) << e.name;
        // At 0.3 an ease and its mirror differ, for example quadIn gives 0.09 and quadOut 0.51, so
        // a swapped registration fails.
        EXPECT_DOUBLE_EQ(value.asFunction()->call(std::vector<rt::Dynamic>{rt::Dynamic(0.3)}).asFloat(), e.f(0.3))
            << e.name;
    }
    // This uses 0.45 while ELASTIC_PERIOD is 0.4, so neither constant can be derived from the
    // other.
    EXPECT_DOUBLE_EQ(rt::getStatic(*cls, "EL").asFloat(), 2 * M_PI / 0.45);
    EXPECT_DOUBLE_EQ(rt::getStatic(*cls, "ELASTIC_PERIOD").asFloat(), 0.4);
    EXPECT_DOUBLE_EQ(rt::getStatic(*cls, "B6").asFloat(), 2.625 / 2.75);
}

} // namespace
