/*
 * Checks the table that links gamepad input names to numbers, first through the class's own
 * functions and then through reflection, where arguments and results travel as Dynamic values.
 * Both routes must treat a miss alike: -1 for an unknown name, null for a number without one.
 */
#include "pixie/input/gamepad/PxGamepadInputID.h"

#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using G = PxGamepadInputID;

TEST(GamepadInputID, NamesBothWays) {
    struct FromCase {
        const char* text;
        int32_t id;
    };
    // Case is ignored, but spaces are not trimmed or read as underscores. NONE is not in the
    // table, so its -1 is the same answer an unknown name gets.
    for (const FromCase& c : {FromCase{"dpad_up", 11}, FromCase{"A", 0}, FromCase{"any", -2},
                              FromCase{"left stick", -1}, FromCase{"NONE", -1}, FromCase{" A", -1},
                              FromCase{"right_stick_digital_left", 41}, FromCase{"", -1}})
        EXPECT_EQ(G::fromString(c.text), c.id) << c.text;

    EXPECT_EQ(G::toString(11), std::optional<std::string>("DPAD_UP"));
    EXPECT_EQ(G::toString(-2), std::optional<std::string>("ANY"));
    EXPECT_EQ(G::toString(30), std::optional<std::string>("EXTRA_0"));
    // These are NONE, two gaps in the numbering, and the numbers just past either end.
    for (int32_t nameless : {-1, 22, 25, 42, -3}) EXPECT_EQ(G::toString(nameless), std::nullopt) << nameless;

    // ANY and the 38 inputs, in table order.
    EXPECT_EQ(G::get_fromStringMap()->size(), 39u);
    EXPECT_EQ(G::get_toStringMap()->size(), 39u);
}

TEST(GamepadInputID, ReachableByName) {
    const rt::ClassInfo* cls = rt::findClass("pixie.input.gamepad.PxGamepadInputID");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(rt::getStatic(*cls, "NONE").asInt(), -1);
    EXPECT_EQ(rt::getStatic(*cls, "RIGHT_STICK_DIGITAL_LEFT").asInt(), 41);
    rt::Dynamic value = rt::Dynamic::fromClass(cls);
    rt::Dynamic none[] = {rt::Dynamic()};
    EXPECT_EQ(rt::callMethod(value, "fromString", none).asInt(), -1);
    rt::Dynamic nameless[] = {rt::Dynamic(23)};
    EXPECT_TRUE(rt::callMethod(value, "toString", nameless).isNull());
}

} // namespace
