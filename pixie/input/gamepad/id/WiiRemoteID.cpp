/*
 * Builds the stick objects for the Wii remote's different set-ups and registers every control
 * number by name for reflection. One class covers the remote alone, the remote with a nunchuck and
 * the classic controller, and the name prefixes REMOTE, NUNCHUK and CLASSIC tell the set-ups
 * apart. Many numbers repeat between them, so a raw number can be read only when the attachment in
 * use is known. The direction pad of the bare remote is handled as a stick too, next to the two
 * real ones.
 */
#include "pixie/input/gamepad/id/WiiRemoteID.h"

const rt::Ref<PxGamepadAnalogStick>& WiiRemoteID::REMOTE_DPAD() {
    // The direction pad arrives on axes 0 and 1, the same pair LEFT_ANALOG_STICK reads. Its fake
    // buttons 22 to 25 are the values of REMOTE_DPAD_UP, DOWN, LEFT and RIGHT in that order, so
    // the call and those constants must change together. This is the only stick here that names a
    // mode; the other two leave it out.
    static const rt::Ref<PxGamepadAnalogStick> stick =
        PxGamepadAnalogStick::withDirections(0, 1, 22, 23, 24, 25, PxAnalogToDigitalMode::ONLY_DIGITAL);
    return stick;
}

const rt::Ref<PxGamepadAnalogStick>& WiiRemoteID::LEFT_ANALOG_STICK() {
    // Reads the same axes as REMOTE_DPAD but presses 28 to 31 instead of 22 to 25. The separate
    // range keeps a tilted stick from looking like the remote's direction pad, and it also leaves
    // 26 and 27 free for REMOTE_DPAD_X and REMOTE_DPAD_Y.
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(0, 1, 28, 29, 30, 31);
    return stick;
}

const rt::Ref<PxGamepadAnalogStick>& WiiRemoteID::RIGHT_ANALOG_STICK() {
    // The last block of fake buttons, directly after the left stick's 31.
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(2, 3, 32, 33, 34, 35);
    return stick;
}

PX_REGISTER(WiiRemoteID, "pixie.input.gamepad.id.WiiRemoteID") {
    r.staticOnly();
    r.staticProperty("REMOTE_ONE", +[] { return WiiRemoteID::REMOTE_ONE; });
    r.staticProperty("REMOTE_TWO", +[] { return WiiRemoteID::REMOTE_TWO; });
    r.staticProperty("REMOTE_A", +[] { return WiiRemoteID::REMOTE_A; });
    r.staticProperty("REMOTE_B", +[] { return WiiRemoteID::REMOTE_B; });
    r.staticProperty("REMOTE_PLUS", +[] { return WiiRemoteID::REMOTE_PLUS; });
    r.staticProperty("REMOTE_MINUS", +[] { return WiiRemoteID::REMOTE_MINUS; });
    r.staticProperty("REMOTE_HOME", +[] { return WiiRemoteID::REMOTE_HOME; });
    // From here names share numbers with the group above: 9 is both REMOTE_ONE and NUNCHUK_A, for
    // example. Nothing is lost by this, since reflection looks entries up by name and not by
    // number.
    r.staticProperty("NUNCHUK_A", +[] { return WiiRemoteID::NUNCHUK_A; });
    r.staticProperty("NUNCHUK_B", +[] { return WiiRemoteID::NUNCHUK_B; });
    r.staticProperty("NUNCHUK_C", +[] { return WiiRemoteID::NUNCHUK_C; });
    r.staticProperty("NUNCHUK_Z", +[] { return WiiRemoteID::NUNCHUK_Z; });
    r.staticProperty("NUNCHUK_ONE", +[] { return WiiRemoteID::NUNCHUK_ONE; });
    r.staticProperty("NUNCHUK_TWO", +[] { return WiiRemoteID::NUNCHUK_TWO; });
    r.staticProperty("NUNCHUK_PLUS", +[] { return WiiRemoteID::NUNCHUK_PLUS; });
    r.staticProperty("NUNCHUK_MINUS", +[] { return WiiRemoteID::NUNCHUK_MINUS; });
    r.staticProperty("NUNCHUK_HOME", +[] { return WiiRemoteID::NUNCHUK_HOME; });
    r.staticProperty("NUNCHUK_DPAD_UP", +[] { return WiiRemoteID::NUNCHUK_DPAD_UP; });
    r.staticProperty("NUNCHUK_DPAD_DOWN", +[] { return WiiRemoteID::NUNCHUK_DPAD_DOWN; });
    r.staticProperty("NUNCHUK_DPAD_LEFT", +[] { return WiiRemoteID::NUNCHUK_DPAD_LEFT; });
    r.staticProperty("NUNCHUK_DPAD_RIGHT", +[] { return WiiRemoteID::NUNCHUK_DPAD_RIGHT; });
    r.staticProperty("CLASSIC_A", +[] { return WiiRemoteID::CLASSIC_A; });
    r.staticProperty("CLASSIC_B", +[] { return WiiRemoteID::CLASSIC_B; });
    r.staticProperty("CLASSIC_Y", +[] { return WiiRemoteID::CLASSIC_Y; });
    r.staticProperty("CLASSIC_X", +[] { return WiiRemoteID::CLASSIC_X; });
    r.staticProperty("CLASSIC_L", +[] { return WiiRemoteID::CLASSIC_L; });
    r.staticProperty("CLASSIC_R", +[] { return WiiRemoteID::CLASSIC_R; });
    r.staticProperty("CLASSIC_ZL", +[] { return WiiRemoteID::CLASSIC_ZL; });
    r.staticProperty("CLASSIC_ZR", +[] { return WiiRemoteID::CLASSIC_ZR; });
    r.staticProperty("CLASSIC_START", +[] { return WiiRemoteID::CLASSIC_START; });
    r.staticProperty("CLASSIC_SELECT", +[] { return WiiRemoteID::CLASSIC_SELECT; });
    r.staticProperty("CLASSIC_HOME", +[] { return WiiRemoteID::CLASSIC_HOME; });
    r.staticProperty("CLASSIC_ONE", +[] { return WiiRemoteID::CLASSIC_ONE; });
    r.staticProperty("CLASSIC_TWO", +[] { return WiiRemoteID::CLASSIC_TWO; });
    r.staticProperty("CLASSIC_DPAD_UP", +[] { return WiiRemoteID::CLASSIC_DPAD_UP; });
    r.staticProperty("CLASSIC_DPAD_DOWN", +[] { return WiiRemoteID::CLASSIC_DPAD_DOWN; });
    r.staticProperty("CLASSIC_DPAD_LEFT", +[] { return WiiRemoteID::CLASSIC_DPAD_LEFT; });
    r.staticProperty("CLASSIC_DPAD_RIGHT", +[] { return WiiRemoteID::CLASSIC_DPAD_RIGHT; });
    // The tilt entries are axis numbers, not buttons. Pitch and roll trade places between the two
    // set-ups, so the entry has to be picked by attachment.
    r.staticProperty("REMOTE_TILT_PITCH", +[] { return WiiRemoteID::REMOTE_TILT_PITCH; });
    r.staticProperty("REMOTE_TILT_ROLL", +[] { return WiiRemoteID::REMOTE_TILT_ROLL; });
    r.staticProperty("NUNCHUK_TILT_PITCH", +[] { return WiiRemoteID::NUNCHUK_TILT_PITCH; });
    r.staticProperty("NUNCHUK_TILT_ROLL", +[] { return WiiRemoteID::NUNCHUK_TILT_ROLL; });
    r.staticProperty("REMOTE_NULL_AXIS", +[] { return WiiRemoteID::REMOTE_NULL_AXIS; });
    r.staticProperty("NUNCHUK_NULL_AXIS", +[] { return WiiRemoteID::NUNCHUK_NULL_AXIS; });
    // The three stick entries pass the accessor's address instead of a lambda, as the accessor
    // already has the form of a getter.
    r.staticProperty("REMOTE_DPAD", &WiiRemoteID::REMOTE_DPAD);
    r.staticProperty("LEFT_ANALOG_STICK", &WiiRemoteID::LEFT_ANALOG_STICK);
    r.staticProperty("RIGHT_ANALOG_STICK", &WiiRemoteID::RIGHT_ANALOG_STICK);
    r.staticProperty("LEFT_TRIGGER_FAKE", +[] { return WiiRemoteID::LEFT_TRIGGER_FAKE; });
    r.staticProperty("RIGHT_TRIGGER_FAKE", +[] { return WiiRemoteID::RIGHT_TRIGGER_FAKE; });
    // These repeat the fake buttons given to the REMOTE_DPAD stick, so that a single direction can
    // be asked for as a button.
    r.staticProperty("REMOTE_DPAD_UP", +[] { return WiiRemoteID::REMOTE_DPAD_UP; });
    r.staticProperty("REMOTE_DPAD_DOWN", +[] { return WiiRemoteID::REMOTE_DPAD_DOWN; });
    r.staticProperty("REMOTE_DPAD_LEFT", +[] { return WiiRemoteID::REMOTE_DPAD_LEFT; });
    r.staticProperty("REMOTE_DPAD_RIGHT", +[] { return WiiRemoteID::REMOTE_DPAD_RIGHT; });
    r.staticProperty("REMOTE_DPAD_X", +[] { return WiiRemoteID::REMOTE_DPAD_X; });
    r.staticProperty("REMOTE_DPAD_Y", +[] { return WiiRemoteID::REMOTE_DPAD_Y; });
}
