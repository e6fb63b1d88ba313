/*
 * Reads one gamepad input per update and passes it to updateValues as an x and y pair, which the
 * base class turns into moving states for check.
 */
#include "pixie/input/actions/PxActionInputAnalogGamepad.h"

#include "pixie/PxG.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/gamepad/lists/PxGamepadButtonList.h"

using G = PxGamepadInputID;

void PxActionInputAnalogGamepad::update() {
    if (deviceID == PxInputDeviceID::ALL) return;
    PxGamepad* gamepad = selectedGamepad();
    if (!gamepad) {
        // Zeros rather than a plain return: a stick held over when its pad goes away then reads as
        // stopped.
        updateValues(0, 0);
        return;
    }
    switch (inputID) {
    case G::LEFT_TRIGGER:
    case G::RIGHT_TRIGGER:
    case G::POINTER_X:
    // Single-value inputs all arrive as x, POINTER_Y too, so a Y_AXIS binding on them never sees
    // motion.
    case G::POINTER_Y: updateValues(gamepad->getAxis(inputID), 0); break;
    case G::LEFT_ANALOG_STICK:
    case G::RIGHT_ANALOG_STICK: updateValues(gamepad->getXAxis(inputID), gamepad->getYAxis(inputID)); break;
    case G::DPAD: {
        const PxGamepadButtonList* pressed = gamepad->pressed.get();
        auto held = [pressed](int32_t id) { return pressed && pressed->check(id); };
        // Left wins over right, and up over down: with both held the result is -1, not 0.
        const double dx = held(G::DPAD_LEFT) ? -1 : held(G::DPAD_RIGHT) ? 1 : 0;
        const double dy = held(G::DPAD_UP) ? -1 : held(G::DPAD_DOWN) ? 1 : 0;
        updateValues(dx, dy);
        break;
    }
    default: break;
    }
}

PX_REGISTER(PxActionInputAnalogGamepad, "pixie.input.actions.PxActionInputAnalogGamepad") {
    r.constructor<int32_t, int32_t, int32_t, int32_t>(
        {rt::Dynamic(AnalogAxis::EITHER_AXIS), rt::Dynamic(PxInputDeviceID::FIRST_ACTIVE)});
}
