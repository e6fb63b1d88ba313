/*
 * Zeroes the mouse delta unless the chosen button is held, then hands it to the base class to
 * become states and values.
 */
#include "pixie/input/actions/PxActionInputAnalogClickAndDragMouseMotion.h"

#include "pixie/input/mouse/PxMouseButton.h"

void PxActionInputAnalogClickAndDragMouseMotion::updateValues(double newX, double newY) {
    const PxMouseButton* held = PxMouseButton::getByID(button);
    // Passing zeros on, instead of returning, lets the states go to still when the button comes
    // up.
    if (!held || !held->get_pressed()) newX = newY = 0;
    PxActionInputAnalogMouseMotion::updateValues(newX, newY);
}

PX_REGISTER(PxActionInputAnalogClickAndDragMouseMotion, "pixie.input.actions.PxActionInputAnalogClickAndDragMouseMotion") {
    using M = PxActionInputAnalogClickAndDragMouseMotion;
    r.field("button", &M::button);
    r.constructor<int32_t, int32_t, int32_t, int32_t, double, bool, bool>(
        {rt::Dynamic(AnalogAxis::EITHER_AXIS), rt::Dynamic(10), rt::Dynamic(0.1), rt::Dynamic(false), rt::Dynamic(false)});
}
