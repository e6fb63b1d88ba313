/*
 * Checks the small value helpers for directions, axes and colour transforms, which have no state
 * between calls. Direction sets are bit masks that are combined, turned into angles and printed;
 * axes are parsed from text and printed back. Some calls are repeated through the runtime's class
 * objects, because scripts reach the same functions by name. The colour tests cover which
 * multipliers and offsets count as a change.
 */
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxColorTransformUtil.h"
#include "pixie/util/PxDirection.h"
#include "pixie/util/PxDirectionFlags.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using D = PxDirectionFlags;
using rt::Dynamic;

TEST(PxDirectionFlags, SetOperations) {
    EXPECT_EQ(D::fromBools(false, false, false, false), D::NONE);
    EXPECT_EQ(D::fromBools(true, true, true, true), D::ANY);
    EXPECT_EQ(D::fromBools(true, false, false, true), D::LEFT | D::DOWN);
    // has() asks for every bit of the second set: WALL is LEFT and RIGHT together, so LEFT alone
    // does not contain it, while the empty set is contained even in NONE.
    EXPECT_TRUE(D::has(D::ANY, D::WALL));
    EXPECT_FALSE(D::has(D::LEFT, D::WALL));
    EXPECT_TRUE(D::has(D::NONE, D::NONE));
    // Removing a side that is not set changes nothing, and adding RIGHT twice below is the same as
    // adding it once.
    EXPECT_EQ(D::without(D::LEFT, D::UP), D::LEFT);
    EXPECT_EQ(D::with(D::with(D::LEFT, D::RIGHT), D::RIGHT), D::WALL);

    // Scripts call the operations on the class with the value first.
    const std::vector<Dynamic> args{Dynamic(D::ANY), Dynamic(D::WALL)};
    EXPECT_TRUE(rt::callMethod(Dynamic::fromClass(&D::staticClass()), "has", args).asBool());
    EXPECT_EQ(rt::getStatic(D::staticClass(), "CEILING").asInt(), 0x0100);
}

TEST(PxDirectionFlags, DegreesAndText) {
    struct Case {
        int32_t value;
        double degrees;
        const char* text;
    };
    // Angles grow clockwise on screen, with DOWN at 90 and UP at -90. Opposite sides cancel to 0,
    // the same answer as for RIGHT and NONE, so an angle of 0 does not tell these apart. The text
    // lists sides in the order L, R, U, D, however the mask was written.
    const Case cases[] = {
        {D::RIGHT, 0, "R"},         {D::DOWN | D::RIGHT, 45, "R | D"}, {D::DOWN, 90, "D"},
        {D::DOWN | D::LEFT, 135, "L | D"}, {D::LEFT, 180, "L"},         {D::UP | D::LEFT, -135, "L | U"},
        {D::UP, -90, "U"},          {D::UP | D::RIGHT, -45, "R | U"},   {D::NONE, 0, "NONE"},
        {D::WALL, 0, "L | R"},      {D::ANY, 0, "L | R | U | D"},      {D::UP | D::DOWN, 0, "U | D"},
        {0x2000, 0, ""}, // only bits that are no side
    };
    for (const Case& c : cases) {
        EXPECT_EQ(D::get_degrees(c.value), c.degrees) << c.text;
        EXPECT_EQ(D::toString(c.value), c.text);
    }
    // Radians are derived from pi, so they are compared with a tolerance of a few units in the
    // last place; the degrees above are whole numbers and compared exactly.
    EXPECT_DOUBLE_EQ(D::get_radians(D::UP), -std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(D::get_radians(D::LEFT), std::numbers::pi);

    EXPECT_EQ(PxDirection::toString(PxDirection::DOWN), std::optional<std::string>("D"));
    // A combination is no single direction and gives an empty optional here, whereas the flags'
    // own toString() prints "L | R" for it.
    EXPECT_FALSE(PxDirection::toString(D::WALL).has_value());
}

TEST(PxAxes, TextFormsAndErrors) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Case and the order of the letters do not matter, and empty text means no axes, as does the
    // missing text below.
    const Case cases[] = {{"x", PxAxes::X},  {"Y", PxAxes::Y},      {"XY", PxAxes::XY}, {"yx", PxAxes::XY},
                          {"Both", PxAxes::XY}, {"none", PxAxes::NONE}, {"", PxAxes::NONE}};
    for (const Case& c : cases) EXPECT_EQ(PxAxes::fromString(std::string(c.text)), c.value) << c.text;
    EXPECT_EQ(PxAxes::fromString(std::nullopt), PxAxes::NONE);
    for (const char* bad : {"z", "x y", "xyz"}) {
        try {
            PxAxes::fromString(std::string(bad));
            // Reached only when nothing was thrown. The catch then checks that the message repeats
            // the rejected text unchanged.
            ADD_FAILURE() << bad;
        } catch (const rt::Error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Invalid axes value: ") + bad);
        }
    }
    EXPECT_EQ(PxAxes::toString(PxAxes::XY), std::optional<std::string>("xy"));
    EXPECT_EQ(PxAxes::toString(PxAxes::NONE), std::optional<std::string>("none"));
    EXPECT_FALSE(PxAxes::toString(0x100).has_value());
    EXPECT_FALSE(PxAxes::get_x(PxAxes::Y));
    EXPECT_TRUE(PxAxes::get_x(PxAxes::XY));
    EXPECT_TRUE(PxAxes::get_y(PxAxes::XY));
    EXPECT_EQ(PxAxes::fromBools(true, true), PxAxes::XY);
    // The empty optional that C++ callers get for an unknown value arrives as null when the call
    // is made by name.
    EXPECT_TRUE(rt::callMethod(Dynamic::fromClass(&PxAxes::staticClass()), "toString", std::vector<Dynamic>{Dynamic(0x100)}).isNull());
}

TEST(PxColorTransformUtil, SettersAndTests) {
    using U = PxColorTransformUtil;
    platform::ColorTransform fresh;
    EXPECT_FALSE(U::hasRGBMultipliers(fresh) || U::hasRGBAMultipliers(fresh) || U::hasRGBOffsets(fresh) ||
                 U::hasRGBAOffsets(fresh));

    platform::ColorTransform alphaOnly;
    // Only alpha departs from 1, so the RGB test must stay false while the RGBA test turns true.
    U::setMultipliers(alphaOnly, 1, 1, 1, 0.5);
    EXPECT_FALSE(U::hasRGBMultipliers(alphaOnly));
    EXPECT_TRUE(U::hasRGBAMultipliers(alphaOnly));

    platform::ColorTransform offsets;
    // The setter returns the very transform it was given, which the address comparison proves.
    EXPECT_EQ(&U::setOffsets(offsets, 0, 0, 0, 10), &offsets);
    EXPECT_FALSE(U::hasRGBOffsets(offsets));
    EXPECT_TRUE(U::hasRGBAOffsets(offsets));
    // These two offsets add up to zero, so a test that summed the channels would miss them. Each
    // must be looked at by itself.
    U::setOffsets(offsets, 255, -255, 0, 0);
    EXPECT_EQ(offsets.redOffset, 255.0);
    EXPECT_EQ(offsets.greenOffset, -255.0);
    EXPECT_TRUE(U::hasRGBOffsets(offsets));

    platform::ColorTransform nan;
    // NaN is unequal to everything, so it counts as a multiplier other than 1. A test written with
    // < and > would let it pass as unchanged.
    nan.blueMultiplier = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(U::hasRGBMultipliers(nan));
}
