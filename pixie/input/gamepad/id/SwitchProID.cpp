/*
 * Builds the two sticks of the Switch Pro pad and registers its control numbers by name for
 * reflection. Each accessor keeps its stick in a local static, and the registration hands out
 * those accessors next to plain getters for the button numbers. The sticks therefore have one
 * identity however they are reached.
 */
#include "pixie/input/gamepad/id/SwitchProID.h"

const rt::Ref<PxGamepadAnalogStick>& SwitchProID::LEFT_ANALOG_STICK() {
    // Uses the same axes and fake buttons as the single joy-cons, but the static belongs to this
    // accessor alone.
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(0, 1, 22, 23, 24, 25);
    return stick;
}

const rt::Ref<PxGamepadAnalogStick>& SwitchProID::RIGHT_ANALOG_STICK() {
    // Takes the next axis pair, 2 and 3, and the next four fake buttons, 26 to 29, so that moving
    // one stick cannot press the other's directions.
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(2, 3, 26, 27, 28, 29);
    return stick;
}

PX_REGISTER(SwitchProID, "pixie.input.gamepad.id.SwitchProID") {
    // No constructor is registered below, as the class only serves as a holder of static values.
    r.staticOnly();
    r.staticProperty("ZL", +[] { return SwitchProID::ZL; });
    r.staticProperty("ZR", +[] { return SwitchProID::ZR; });
    r.staticProperty("B", +[] { return SwitchProID::B; });
    r.staticProperty("A", +[] { return SwitchProID::A; });
    r.staticProperty("Y", +[] { return SwitchProID::Y; });
    r.staticProperty("X", +[] { return SwitchProID::X; });
    r.staticProperty("MINUS", +[] { return SwitchProID::MINUS; });
    r.staticProperty("HOME", +[] { return SwitchProID::HOME; });
    r.staticProperty("PLUS", +[] { return SwitchProID::PLUS; });
    r.staticProperty("LEFT_STICK_CLICK", +[] { return SwitchProID::LEFT_STICK_CLICK; });
    r.staticProperty("RIGHT_STICK_CLICK", +[] { return SwitchProID::RIGHT_STICK_CLICK; });
    r.staticProperty("L", +[] { return SwitchProID::L; });
    r.staticProperty("R", +[] { return SwitchProID::R; });
    r.staticProperty("DPAD_UP", +[] { return SwitchProID::DPAD_UP; });
    r.staticProperty("DPAD_DOWN", +[] { return SwitchProID::DPAD_DOWN; });
    r.staticProperty("DPAD_LEFT", +[] { return SwitchProID::DPAD_LEFT; });
    r.staticProperty("DPAD_RIGHT", +[] { return SwitchProID::DPAD_RIGHT; });
    r.staticProperty("CAPTURE", +[] { return SwitchProID::CAPTURE; });
    r.staticProperty("LEFT_ANALOG_STICK", &SwitchProID::LEFT_ANALOG_STICK);
    r.staticProperty("RIGHT_ANALOG_STICK", &SwitchProID::RIGHT_ANALOG_STICK);
}
