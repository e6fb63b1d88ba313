/*
 * Looks the button up by id at each check and compares its current state, so the binding needs no
 * update.
 */
#include "pixie/input/actions/PxActionInputDigitalMouse.h"

#include "pixie/input/mouse/PxMouseButton.h"

bool PxActionInputDigitalMouse::check(PxAction*) {
    const PxMouseButton* button = PxMouseButton::getByID(inputID);
    return button && compareState(trigger, button->current);
}

PX_REGISTER(PxActionInputDigitalMouse, "pixie.input.actions.PxActionInputDigitalMouse") {
    r.constructor<int32_t, int32_t>();
}
