/*
 * Builds the two shared OUYA sticks on first use and registers them beside the pad's raw button
 * and trigger numbers, so both can be found by name.
 */
#include "pixie/input/gamepad/id/OUYAID.h"

// Axes 0 and 1, with fake buttons 23 to 26 for up, down, left and right. The static keeps the
// stick alive, and every caller gets the same object, so a change made through one is seen by all.
const rt::Ref<PxGamepadAnalogStick>& OUYAID::LEFT_ANALOG_STICK() {
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(0, 1, 23, 24, 25, 26);
    return stick;
}

// Continues at 27, so the directions of the two sticks stay distinct: left is 25 on the left stick
// and 29 on this one.
const rt::Ref<PxGamepadAnalogStick>& OUYAID::RIGHT_ANALOG_STICK() {
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(2, 3, 27, 28, 29, 30);
    return stick;
}

PX_REGISTER(OUYAID, "pixie.input.gamepad.id.OUYAID") {
    r.staticOnly();
    r.staticProperty("O", +[] { return OUYAID::O; });
    r.staticProperty("U", +[] { return OUYAID::U; });
    r.staticProperty("Y", +[] { return OUYAID::Y; });
    r.staticProperty("A", +[] { return OUYAID::A; });
    r.staticProperty("LB", +[] { return OUYAID::LB; });
    r.staticProperty("RB", +[] { return OUYAID::RB; });
    r.staticProperty("LEFT_STICK_CLICK", +[] { return OUYAID::LEFT_STICK_CLICK; });
    r.staticProperty("RIGHT_STICK_CLICK", +[] { return OUYAID::RIGHT_STICK_CLICK; });
    r.staticProperty("HOME", +[] { return OUYAID::HOME; });
    r.staticProperty("LEFT_TRIGGER", +[] { return OUYAID::LEFT_TRIGGER; });
    r.staticProperty("RIGHT_TRIGGER", +[] { return OUYAID::RIGHT_TRIGGER; });
    r.staticProperty("DPAD_LEFT", +[] { return OUYAID::DPAD_LEFT; });
    r.staticProperty("DPAD_RIGHT", +[] { return OUYAID::DPAD_RIGHT; });
    r.staticProperty("DPAD_DOWN", +[] { return OUYAID::DPAD_DOWN; });
    r.staticProperty("DPAD_UP", +[] { return OUYAID::DPAD_UP; });
    // Hands over the accessor itself, not its result, so this line does not make the stick.
    r.staticProperty("LEFT_ANALOG_STICK", &OUYAID::LEFT_ANALOG_STICK);
    r.staticProperty("RIGHT_ANALOG_STICK", &OUYAID::RIGHT_ANALOG_STICK);
}
