/*
 * Builds the PS4 pad's two sticks and registers the pad's control numbers with the reflection
 * system under string names. Plain numbers go out through small getters, while the sticks go out
 * through the same accessors that C++ callers use, so both routes end at one object per stick.
 */
#include "pixie/input/gamepad/id/PS4ID.h"

const rt::Ref<PxGamepadAnalogStick>& PS4ID::LEFT_ANALOG_STICK() {
    // The static keeps its own reference, so the returned reference stays valid between calls and
    // callers need not hold the stick alive.
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(0, 1, 22, 23, 24, 25);
    return stick;
}

const rt::Ref<PxGamepadAnalogStick>& PS4ID::RIGHT_ANALOG_STICK() {
    // Fake buttons 26 to 29 follow the left stick's 22 to 25 and end just below TOUCHPAD_CLICK at
    // 30, so a stick direction never shares a number with a real button.
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(2, 3, 26, 27, 28, 29);
    return stick;
}

PX_REGISTER(PS4ID, "pixie.input.gamepad.id.PS4ID") {
    r.staticOnly();
    // The unary plus turns the captureless lambda into a plain function pointer.
    r.staticProperty("X", +[] { return PS4ID::X; });
    r.staticProperty("CIRCLE", +[] { return PS4ID::CIRCLE; });
    r.staticProperty("SQUARE", +[] { return PS4ID::SQUARE; });
    r.staticProperty("TRIANGLE", +[] { return PS4ID::TRIANGLE; });
    r.staticProperty("PS", +[] { return PS4ID::PS; });
    r.staticProperty("OPTIONS", +[] { return PS4ID::OPTIONS; });
    r.staticProperty("LEFT_STICK_CLICK", +[] { return PS4ID::LEFT_STICK_CLICK; });
    r.staticProperty("RIGHT_STICK_CLICK", +[] { return PS4ID::RIGHT_STICK_CLICK; });
    r.staticProperty("L1", +[] { return PS4ID::L1; });
    r.staticProperty("R1", +[] { return PS4ID::R1; });
    r.staticProperty("SHARE", +[] { return PS4ID::SHARE; });
    r.staticProperty("LEFT_ANALOG_STICK", &PS4ID::LEFT_ANALOG_STICK);
    r.staticProperty("RIGHT_ANALOG_STICK", &PS4ID::RIGHT_ANALOG_STICK);
    r.staticProperty("TOUCHPAD_CLICK", +[] { return PS4ID::TOUCHPAD_CLICK; });
    r.staticProperty("L2", +[] { return PS4ID::L2; });
    r.staticProperty("R2", +[] { return PS4ID::R2; });
    r.staticProperty("DPAD_UP", +[] { return PS4ID::DPAD_UP; });
    r.staticProperty("DPAD_DOWN", +[] { return PS4ID::DPAD_DOWN; });
    r.staticProperty("DPAD_LEFT", +[] { return PS4ID::DPAD_LEFT; });
    r.staticProperty("DPAD_RIGHT", +[] { return PS4ID::DPAD_RIGHT; });
}
