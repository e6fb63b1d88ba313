/*
 * Builds the PS Vita's two sticks and registers its control numbers by name for reflection. The
 * button getters return compile-time constants, and the stick entries lead to the shared objects
 * held inside the two accessors.
 */
#include "pixie/input/gamepad/id/PSVitaID.h"

const rt::Ref<PxGamepadAnalogStick>& PSVitaID::LEFT_ANALOG_STICK() {
    // The fake buttons start at 21, right after DPAD_RIGHT at 20. PS4ID starts its own at 22, so
    // these numbers cannot be carried over from one pad to the other.
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(0, 1, 21, 22, 23, 24);
    return stick;
}

const rt::Ref<PxGamepadAnalogStick>& PSVitaID::RIGHT_ANALOG_STICK() {
    // Continues at 25 because the left stick's directions end at 24; an overlap would make two
    // sticks press the same button.
    static const rt::Ref<PxGamepadAnalogStick> stick = PxGamepadAnalogStick::withDirections(2, 3, 25, 26, 27, 28);
    return stick;
}

PX_REGISTER(PSVitaID, "pixie.input.gamepad.id.PSVitaID") {
    r.staticOnly();
    r.staticProperty("X", +[] { return PSVitaID::X; });
    r.staticProperty("CIRCLE", +[] { return PSVitaID::CIRCLE; });
    r.staticProperty("SQUARE", +[] { return PSVitaID::SQUARE; });
    r.staticProperty("TRIANGLE", +[] { return PSVitaID::TRIANGLE; });
    r.staticProperty("SELECT", +[] { return PSVitaID::SELECT; });
    r.staticProperty("START", +[] { return PSVitaID::START; });
    r.staticProperty("L", +[] { return PSVitaID::L; });
    r.staticProperty("R", +[] { return PSVitaID::R; });
    r.staticProperty("DPAD_UP", +[] { return PSVitaID::DPAD_UP; });
    r.staticProperty("DPAD_DOWN", +[] { return PSVitaID::DPAD_DOWN; });
    r.staticProperty("DPAD_LEFT", +[] { return PSVitaID::DPAD_LEFT; });
    r.staticProperty("DPAD_RIGHT", +[] { return PSVitaID::DPAD_RIGHT; });
    r.staticProperty("LEFT_ANALOG_STICK", &PSVitaID::LEFT_ANALOG_STICK);
    r.staticProperty("RIGHT_ANALOG_STICK", &PSVitaID::RIGHT_ANALOG_STICK);
}
