/*
 * Builds the one stick of a left joy-con and registers the joy-con's control numbers by name for
 * reflection. The stick entry uses the accessor itself, so reflected and direct reads get the same
 * object.
 */
#include "pixie/input/gamepad/id/SwitchJoyconLeftID.h"

const rt::Ref<PxGamepadAnalogStick>& SwitchJoyconLeftID::LEFT_ANALOG_STICK() {
    // CAPTURE holds number 21, so the fake direction buttons can start no lower than 22.
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(0, 1, 22, 23, 24, 25);
    return stick;
}

PX_REGISTER(SwitchJoyconLeftID, "pixie.input.gamepad.id.SwitchJoyconLeftID") {
    r.staticOnly();
    r.staticProperty("ZL", +[] { return SwitchJoyconLeftID::ZL; });
    // These four are ordinary buttons numbered 6 to 9, separate from the stick's fake directions
    // at 22 to 25.
    r.staticProperty("DOWN", +[] { return SwitchJoyconLeftID::DOWN; });
    r.staticProperty("RIGHT", +[] { return SwitchJoyconLeftID::RIGHT; });
    r.staticProperty("LEFT", +[] { return SwitchJoyconLeftID::LEFT; });
    r.staticProperty("UP", +[] { return SwitchJoyconLeftID::UP; });
    r.staticProperty("L", +[] { return SwitchJoyconLeftID::L; });
    r.staticProperty("MINUS", +[] { return SwitchJoyconLeftID::MINUS; });
    r.staticProperty("LEFT_STICK_CLICK", +[] { return SwitchJoyconLeftID::LEFT_STICK_CLICK; });
    r.staticProperty("SL", +[] { return SwitchJoyconLeftID::SL; });
    r.staticProperty("SR", +[] { return SwitchJoyconLeftID::SR; });
    r.staticProperty("CAPTURE", +[] { return SwitchJoyconLeftID::CAPTURE; });
    r.staticProperty("LEFT_ANALOG_STICK", &SwitchJoyconLeftID::LEFT_ANALOG_STICK);
}
