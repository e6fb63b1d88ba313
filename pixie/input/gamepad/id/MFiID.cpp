/*
 * Builds the two shared MFi sticks on first use and registers them, with the pad's raw button and
 * trigger numbers, under names the runtime can look up.
 */
#include "pixie/input/gamepad/id/MFiID.h"

// Axes 0 and 1, with fake buttons 21 to 24 for up, down, left and right. They follow directly
// after DPAD_RIGHT, 20, so a new real button numbered 21 would collide with stick up.
const rt::Ref<PxGamepadAnalogStick>& MFiID::LEFT_ANALOG_STICK() {
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(0, 1, 21, 22, 23, 24);
    return stick;
}

// Carries on at 25, where the left stick's numbers end, so pushing this stick right gives 28.
const rt::Ref<PxGamepadAnalogStick>& MFiID::RIGHT_ANALOG_STICK() {
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(2, 3, 25, 26, 27, 28);
    return stick;
}

PX_REGISTER(MFiID, "pixie.input.gamepad.id.MFiID") {
    r.staticOnly();
    r.staticProperty("A", +[] { return MFiID::A; });
    r.staticProperty("B", +[] { return MFiID::B; });
    r.staticProperty("X", +[] { return MFiID::X; });
    r.staticProperty("Y", +[] { return MFiID::Y; });
    r.staticProperty("LB", +[] { return MFiID::LB; });
    r.staticProperty("RB", +[] { return MFiID::RB; });
    r.staticProperty("BACK", +[] { return MFiID::BACK; });
    r.staticProperty("START", +[] { return MFiID::START; });
    r.staticProperty("LEFT_STICK_CLICK", +[] { return MFiID::LEFT_STICK_CLICK; });
    r.staticProperty("RIGHT_STICK_CLICK", +[] { return MFiID::RIGHT_STICK_CLICK; });
    r.staticProperty("GUIDE", +[] { return MFiID::GUIDE; });
    r.staticProperty("DPAD_UP", +[] { return MFiID::DPAD_UP; });
    r.staticProperty("DPAD_DOWN", +[] { return MFiID::DPAD_DOWN; });
    r.staticProperty("DPAD_LEFT", +[] { return MFiID::DPAD_LEFT; });
    r.staticProperty("DPAD_RIGHT", +[] { return MFiID::DPAD_RIGHT; });
    r.staticProperty("LEFT_ANALOG_STICK", &MFiID::LEFT_ANALOG_STICK);
    r.staticProperty("RIGHT_ANALOG_STICK", &MFiID::RIGHT_ANALOG_STICK);
    // The triggers are 4 and 5, the axis numbers that follow the sticks' 0 to 3.
    r.staticProperty("LEFT_TRIGGER", +[] { return MFiID::LEFT_TRIGGER; });
    r.staticProperty("RIGHT_TRIGGER", +[] { return MFiID::RIGHT_TRIGGER; });
}
