/*
 * Builds the two shared Logitech sticks and publishes the pad's raw numbers to the runtime by
 * name. Each stick lives in a function-local static, so the first call makes it and later calls
 * return the same object. The integers are compile-time constants, wrapped in small functions for
 * registration.
 */
#include "pixie/input/gamepad/id/LogitechID.h"

// Reads axes 0 and 1. The last four numbers are the fake buttons for up, down, left and right,
// starting at 24 to stay clear of DPAD_RIGHT, 19, the highest real button.
const rt::Ref<PxGamepadAnalogStick>& LogitechID::LEFT_ANALOG_STICK() {
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(0, 1, 24, 25, 26, 27);
    return stick;
}

const rt::Ref<PxGamepadAnalogStick>& LogitechID::RIGHT_ANALOG_STICK() {
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(2, 3, 28, 29, 30, 31);
    return stick;
}

PX_REGISTER(LogitechID, "pixie.input.gamepad.id.LogitechID") {
    r.staticOnly();
    r.staticProperty("ONE", +[] { return LogitechID::ONE; });
    r.staticProperty("TWO", +[] { return LogitechID::TWO; });
    r.staticProperty("THREE", +[] { return LogitechID::THREE; });
    r.staticProperty("FOUR", +[] { return LogitechID::FOUR; });
    r.staticProperty("FIVE", +[] { return LogitechID::FIVE; });
    r.staticProperty("SIX", +[] { return LogitechID::SIX; });
    r.staticProperty("SEVEN", +[] { return LogitechID::SEVEN; });
    r.staticProperty("EIGHT", +[] { return LogitechID::EIGHT; });
    r.staticProperty("NINE", +[] { return LogitechID::NINE; });
    r.staticProperty("TEN", +[] { return LogitechID::TEN; });
    r.staticProperty("LEFT_STICK_CLICK", +[] { return LogitechID::LEFT_STICK_CLICK; });
    r.staticProperty("RIGHT_STICK_CLICK", +[] { return LogitechID::RIGHT_STICK_CLICK; });
    r.staticProperty("DPAD_UP", +[] { return LogitechID::DPAD_UP; });
    r.staticProperty("DPAD_DOWN", +[] { return LogitechID::DPAD_DOWN; });
    r.staticProperty("DPAD_LEFT", +[] { return LogitechID::DPAD_LEFT; });
    r.staticProperty("DPAD_RIGHT", +[] { return LogitechID::DPAD_RIGHT; });
    // This is -5, the one negative number here, so it cannot be a position in the control list.
    r.staticProperty("LOGITECH", +[] { return LogitechID::LOGITECH; });
    r.staticProperty("LEFT_ANALOG_STICK", &LogitechID::LEFT_ANALOG_STICK);
    r.staticProperty("RIGHT_ANALOG_STICK", &LogitechID::RIGHT_ANALOG_STICK);
}
