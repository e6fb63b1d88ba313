/*
 * Serves three layouts of one adapter: the bare remote, the remote with a nunchuck, and the
 * classic controller. It builds the shared sticks on first use and registers every raw number by
 * name, prefixed by layout. The layouts reuse the same numbers, so a raw number means nothing
 * until the layout is known: 8 is REMOTE_ONE, NUNCHUK_ONE and CLASSIC_Y.
 */
#include "pixie/input/gamepad/id/MayflashWiiRemoteID.h"

// The bare remote's d-pad arrives as movement on axes 0 and 1, so it is modelled as a stick. Its
// fake buttons 22 to 25 are the values of REMOTE_DPAD_UP, DOWN, LEFT and RIGHT, written out again
// here: change one side and the other must follow. Unlike the two sticks below, it passes an
// explicit mode, ONLY_DIGITAL.
const rt::Ref<PxGamepadAnalogStick>& MayflashWiiRemoteID::REMOTE_DPAD() {
    static const rt::Ref<PxGamepadAnalogStick> stick =
        PxGamepadAnalogStick::withDirections(0, 1, 22, 23, 24, 25, PxAnalogToDigitalMode::ONLY_DIGITAL);
    return stick;
}

// Uses the same axes 0 and 1 as REMOTE_DPAD but presses 26 to 29 instead of 22 to 25, so a mapping
// can tell stick movement from the remote's d-pad. Pushing up gives 26 here and 22 there.
const rt::Ref<PxGamepadAnalogStick>& MayflashWiiRemoteID::LEFT_ANALOG_STICK() {
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(0, 1, 26, 27, 28, 29);
    return stick;
}

const rt::Ref<PxGamepadAnalogStick>& MayflashWiiRemoteID::RIGHT_ANALOG_STICK() {
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(2, 3, 26, 27, 28, 29);
    return stick;
}

// Names are listed by hand, so a constant added to the class also needs a line here before it can
// be looked up by name.
PX_REGISTER(MayflashWiiRemoteID, "pixie.input.gamepad.id.MayflashWiiRemoteID") {
    r.staticOnly();
    r.staticProperty("REMOTE_ONE", +[] { return MayflashWiiRemoteID::REMOTE_ONE; });
    r.staticProperty("REMOTE_TWO", +[] { return MayflashWiiRemoteID::REMOTE_TWO; });
    r.staticProperty("REMOTE_A", +[] { return MayflashWiiRemoteID::REMOTE_A; });
    r.staticProperty("REMOTE_B", +[] { return MayflashWiiRemoteID::REMOTE_B; });
    r.staticProperty("REMOTE_MINUS", +[] { return MayflashWiiRemoteID::REMOTE_MINUS; });
    r.staticProperty("REMOTE_PLUS", +[] { return MayflashWiiRemoteID::REMOTE_PLUS; });
    r.staticProperty("REMOTE_HOME", +[] { return MayflashWiiRemoteID::REMOTE_HOME; });
    // Z and C are 14 and 15, the numbers CLASSIC_ZL and CLASSIC_ZR have in the classic layout.
    r.staticProperty("NUNCHUK_Z", +[] { return MayflashWiiRemoteID::NUNCHUK_Z; });
    r.staticProperty("NUNCHUK_C", +[] { return MayflashWiiRemoteID::NUNCHUK_C; });
    r.staticProperty("NUNCHUK_DPAD_UP", +[] { return MayflashWiiRemoteID::NUNCHUK_DPAD_UP; });
    r.staticProperty("NUNCHUK_DPAD_DOWN", +[] { return MayflashWiiRemoteID::NUNCHUK_DPAD_DOWN; });
    r.staticProperty("NUNCHUK_DPAD_LEFT", +[] { return MayflashWiiRemoteID::NUNCHUK_DPAD_LEFT; });
    r.staticProperty("NUNCHUK_DPAD_RIGHT", +[] { return MayflashWiiRemoteID::NUNCHUK_DPAD_RIGHT; });
    // From here to NUNCHUK_TWO the values equal those of the matching REMOTE names, for instance
    // 12 for both minus buttons, since these buttons sit on the remote itself.
    r.staticProperty("NUNCHUK_MINUS", +[] { return MayflashWiiRemoteID::NUNCHUK_MINUS; });
    r.staticProperty("NUNCHUK_PLUS", +[] { return MayflashWiiRemoteID::NUNCHUK_PLUS; });
    r.staticProperty("NUNCHUK_HOME", +[] { return MayflashWiiRemoteID::NUNCHUK_HOME; });
    r.staticProperty("NUNCHUK_A", +[] { return MayflashWiiRemoteID::NUNCHUK_A; });
    r.staticProperty("NUNCHUK_B", +[] { return MayflashWiiRemoteID::NUNCHUK_B; });
    r.staticProperty("NUNCHUK_ONE", +[] { return MayflashWiiRemoteID::NUNCHUK_ONE; });
    r.staticProperty("NUNCHUK_TWO", +[] { return MayflashWiiRemoteID::NUNCHUK_TWO; });
    r.staticProperty("CLASSIC_Y", +[] { return MayflashWiiRemoteID::CLASSIC_Y; });
    r.staticProperty("CLASSIC_X", +[] { return MayflashWiiRemoteID::CLASSIC_X; });
    r.staticProperty("CLASSIC_B", +[] { return MayflashWiiRemoteID::CLASSIC_B; });
    r.staticProperty("CLASSIC_A", +[] { return MayflashWiiRemoteID::CLASSIC_A; });
    r.staticProperty("CLASSIC_L", +[] { return MayflashWiiRemoteID::CLASSIC_L; });
    r.staticProperty("CLASSIC_R", +[] { return MayflashWiiRemoteID::CLASSIC_R; });
    r.staticProperty("CLASSIC_ZL", +[] { return MayflashWiiRemoteID::CLASSIC_ZL; });
    r.staticProperty("CLASSIC_ZR", +[] { return MayflashWiiRemoteID::CLASSIC_ZR; });
    r.staticProperty("CLASSIC_SELECT", +[] { return MayflashWiiRemoteID::CLASSIC_SELECT; });
    r.staticProperty("CLASSIC_START", +[] { return MayflashWiiRemoteID::CLASSIC_START; });
    r.staticProperty("CLASSIC_HOME", +[] { return MayflashWiiRemoteID::CLASSIC_HOME; });
    // ONE and TWO are both -1 in the classic layout, which is no position in the control list, and
    // being equal they cannot be told apart by value.
    r.staticProperty("CLASSIC_ONE", +[] { return MayflashWiiRemoteID::CLASSIC_ONE; });
    r.staticProperty("CLASSIC_TWO", +[] { return MayflashWiiRemoteID::CLASSIC_TWO; });
    // The classic d-pad has the same numbers as the nunchuck one, 4 to 7 for up, down, left and
    // right.
    r.staticProperty("CLASSIC_DPAD_UP", +[] { return MayflashWiiRemoteID::CLASSIC_DPAD_UP; });
    r.staticProperty("CLASSIC_DPAD_DOWN", +[] { return MayflashWiiRemoteID::CLASSIC_DPAD_DOWN; });
    r.staticProperty("CLASSIC_DPAD_LEFT", +[] { return MayflashWiiRemoteID::CLASSIC_DPAD_LEFT; });
    r.staticProperty("CLASSIC_DPAD_RIGHT", +[] { return MayflashWiiRemoteID::CLASSIC_DPAD_RIGHT; });
    // The pointer values 2 and 3 are also the axes that RIGHT_ANALOG_STICK reads.
    r.staticProperty("NUNCHUK_POINTER_X", +[] { return MayflashWiiRemoteID::NUNCHUK_POINTER_X; });
    r.staticProperty("NUNCHUK_POINTER_Y", +[] { return MayflashWiiRemoteID::NUNCHUK_POINTER_Y; });
    r.staticProperty("REMOTE_DPAD", &MayflashWiiRemoteID::REMOTE_DPAD);
    r.staticProperty("LEFT_ANALOG_STICK", &MayflashWiiRemoteID::LEFT_ANALOG_STICK);
    r.staticProperty("RIGHT_ANALOG_STICK", &MayflashWiiRemoteID::RIGHT_ANALOG_STICK);
    r.staticProperty("LEFT_TRIGGER_FAKE", +[] { return MayflashWiiRemoteID::LEFT_TRIGGER_FAKE; });
    r.staticProperty("RIGHT_TRIGGER_FAKE", +[] { return MayflashWiiRemoteID::RIGHT_TRIGGER_FAKE; });
    // These four name the fake buttons that REMOTE_DPAD presses, so the d-pad can be asked about
    // one direction at a time, like ordinary buttons.
    r.staticProperty("REMOTE_DPAD_UP", +[] { return MayflashWiiRemoteID::REMOTE_DPAD_UP; });
    r.staticProperty("REMOTE_DPAD_DOWN", +[] { return MayflashWiiRemoteID::REMOTE_DPAD_DOWN; });
    r.staticProperty("REMOTE_DPAD_LEFT", +[] { return MayflashWiiRemoteID::REMOTE_DPAD_LEFT; });
    r.staticProperty("REMOTE_DPAD_RIGHT", +[] { return MayflashWiiRemoteID::REMOTE_DPAD_RIGHT; });
}
