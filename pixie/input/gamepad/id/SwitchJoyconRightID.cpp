/*
 * Builds the one stick of a right joy-con and registers the joy-con's control numbers by name for
 * reflection. Numbers are returned by value, the stick by reference to a shared object.
 */
#include "pixie/input/gamepad/id/SwitchJoyconRightID.h"

const rt::Ref<PxGamepadAnalogStick>& SwitchJoyconRightID::LEFT_ANALOG_STICK() {
    // Although this is the right joy-con, its only stick reads axes 0 and 1 and goes by the left
    // stick's name, so code asking for a left stick works with either joy-con.
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(0, 1, 22, 23, 24, 25);
    return stick;
}

PX_REGISTER(SwitchJoyconRightID, "pixie.input.gamepad.id.SwitchJoyconRightID") {
    r.staticOnly();
    r.staticProperty("ZR", +[] { return SwitchJoyconRightID::ZR; });
    r.staticProperty("A", +[] { return SwitchJoyconRightID::A; });
    r.staticProperty("X", +[] { return SwitchJoyconRightID::X; });
    r.staticProperty("B", +[] { return SwitchJoyconRightID::B; });
    r.staticProperty("Y", +[] { return SwitchJoyconRightID::Y; });
    r.staticProperty("R", +[] { return SwitchJoyconRightID::R; });
    r.staticProperty("HOME", +[] { return SwitchJoyconRightID::HOME; });
    r.staticProperty("PLUS", +[] { return SwitchJoyconRightID::PLUS; });
    r.staticProperty("LEFT_STICK_CLICK", +[] { return SwitchJoyconRightID::LEFT_STICK_CLICK; });
    r.staticProperty("SL", +[] { return SwitchJoyconRightID::SL; });
    r.staticProperty("SR", +[] { return SwitchJoyconRightID::SR; });
    r.staticProperty("LEFT_ANALOG_STICK", &SwitchJoyconRightID::LEFT_ANALOG_STICK);
}
