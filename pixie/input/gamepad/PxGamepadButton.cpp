/*
 * Exposes the button's value and constructor to reflection, ID defaulting to 0.
 */
#include "pixie/input/gamepad/PxGamepadButton.h"

PX_REGISTER(PxGamepadButton, "pixie.input.gamepad.PxGamepadButton") {
    r.field("value", &PxGamepadButton::value);
    r.constructor<int32_t>({rt::Dynamic(0)});
}
