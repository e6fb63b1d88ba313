/*
 * Feeds the mouse position to its own updateValues, which marks an axis as moving when its
 * coordinate differs from the stored one, not when it is nonzero.
 */
#include "pixie/input/actions/PxActionInputAnalogMousePosition.h"

#include "pixie/PxG.h"
#include "pixie/input/mouse/PxMouse.h"

void PxActionInputAnalogMousePosition::update() {
    if (const PxMouse* mouse = PxG::mouse.get()) updateValues(mouse->x, mouse->y);
}

void PxActionInputAnalogMousePosition::updateValues(double newX, double newY) {
    // NaN never equals the stored value: it always counts as a change.
    follow(xMoved.get(), !(newX == x));
    follow(yMoved.get(), !(newY == y));
    // Stored only after both comparisons, which need the previous position.
    y = newY;
    x = newX;
}

PX_REGISTER(PxActionInputAnalogMousePosition, "pixie.input.actions.PxActionInputAnalogMousePosition") {
    r.constructor<int32_t, int32_t>({rt::Dynamic(AnalogAxis::EITHER_AXIS)});
}
