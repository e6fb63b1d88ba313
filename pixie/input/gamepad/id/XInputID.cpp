/*
 * Builds the two sticks of an XInput pad and registers its control numbers by name for reflection.
 * Button and trigger numbers are returned by value, and the stick entries return the shared
 * objects kept inside the accessors. A mapping and a reflected lookup therefore see the same
 * stick.
 */
#include "pixie/input/gamepad/id/XInputID.h"

const rt::Ref<PxGamepadAnalogStick>& XInputID::LEFT_ANALOG_STICK() {
    // Axes 0 and 1 with fake buttons 21 to 24, the layout PSVitaID uses as well; the PS4 and
    // Switch sticks begin at 22.
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(0, 1, 21, 22, 23, 24);
    return stick;
}

const rt::Ref<PxGamepadAnalogStick>& XInputID::RIGHT_ANALOG_STICK() {
    // Starts at 25, one past the left stick's last direction, which keeps the eight fake buttons
    // distinct.
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(2, 3, 25, 26, 27, 28);
    return stick;
}

// The names are typed as strings, so renaming a constant in the class does not rename its
// reflected entry.
PX_REGISTER(XInputID, "pixie.input.gamepad.id.XInputID") {
    r.staticOnly();
    r.staticProperty("A", +[] { return XInputID::A; });
    r.staticProperty("B", +[] { return XInputID::B; });
    r.staticProperty("X", +[] { return XInputID::X; });
    r.staticProperty("Y", +[] { return XInputID::Y; });
    r.staticProperty("BACK", +[] { return XInputID::BACK; });
    r.staticProperty("GUIDE", +[] { return XInputID::GUIDE; });
    r.staticProperty("START", +[] { return XInputID::START; });
    r.staticProperty("LEFT_STICK_CLICK", +[] { return XInputID::LEFT_STICK_CLICK; });
    r.staticProperty("RIGHT_STICK_CLICK", +[] { return XInputID::RIGHT_STICK_CLICK; });
    r.staticProperty("LB", +[] { return XInputID::LB; });
    r.staticProperty("RB", +[] { return XInputID::RB; });
    r.staticProperty("DPAD_UP", +[] { return XInputID::DPAD_UP; });
    r.staticProperty("DPAD_DOWN", +[] { return XInputID::DPAD_DOWN; });
    r.staticProperty("DPAD_LEFT", +[] { return XInputID::DPAD_LEFT; });
    r.staticProperty("DPAD_RIGHT", +[] { return XInputID::DPAD_RIGHT; });
    r.staticProperty("LEFT_ANALOG_STICK", &XInputID::LEFT_ANALOG_STICK);
    r.staticProperty("RIGHT_ANALOG_STICK", &XInputID::RIGHT_ANALOG_STICK);
    r.staticProperty("LEFT_TRIGGER", +[] { return XInputID::LEFT_TRIGGER; });
    r.staticProperty("RIGHT_TRIGGER", +[] { return XInputID::RIGHT_TRIGGER; });
}
