/*
 * Turns successive mouse positions into deltas. update reads the mouse and calls updateXYPosition,
 * which scales the difference from lastX and lastY, applies the dead zone and passes the result to
 * the virtual updateValues.
 */
#include "pixie/input/actions/PxActionInputAnalogMouseMotion.h"

#include "pixie/PxG.h"
#include "pixie/input/mouse/PxMouse.h"

#include <cmath>

PxActionInputAnalogMouseMotion::PxActionInputAnalogMouseMotion(int32_t trigger, int32_t axis, int32_t pixelsPerUnit,
                                                               double deadZone, bool invertY, bool invertX)
    : PxActionInputAnalog(PxInputDevice::MOUSE, -1, trigger, axis), pixelsPerUnit(pixelsPerUnit > 0 ? pixelsPerUnit : 1),
      deadZone(deadZone), invertX(invertX), invertY(invertY) {}

void PxActionInputAnalogMouseMotion::update() {
    if (const PxMouse* mouse = PxG::mouse.get()) updateXYPosition(mouse->x, mouse->y);
}

void PxActionInputAnalogMouseMotion::updateXYPosition(double newX, double newY) {
    // The field is writable by name: a unit of 0 or less still divides by 1.
    const double unit = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    // With 10 pixels per unit, going from 100 to 125 gives 2.5, or -2.5 when inverted.
    double dx = (newX - lastX) * (invertX ? -1 : 1) / unit;
    double dy = (newY - lastY) * (invertY ? -1 : 1) / unit;
    // Stored even when the dead zone drops the delta, so slow motion does not add up: at 20 pixels
    // per unit and a dead zone of 0.1, each 1 pixel step is 0.05 and reads 0.
    lastX = newX;
    lastY = newY;
    if (std::abs(dx) < deadZone) dx = 0;
    if (std::abs(dy) < deadZone) dy = 0;
    updateValues(dx, dy);
}

PX_REGISTER(PxActionInputAnalogMouseMotion, "pixie.input.actions.PxActionInputAnalogMouseMotion") {
    using M = PxActionInputAnalogMouseMotion;
    r.field("lastX", &M::lastX);
    r.field("lastY", &M::lastY);
    r.field("pixelsPerUnit", &M::pixelsPerUnit);
    r.field("deadZone", &M::deadZone);
    r.field("invertX", &M::invertX);
    r.field("invertY", &M::invertY);
    r.method("updateXYPosition", &M::updateXYPosition);
    r.constructor<int32_t, int32_t, int32_t, double, bool, bool>(
        {rt::Dynamic(AnalogAxis::EITHER_AXIS), rt::Dynamic(10), rt::Dynamic(0.1), rt::Dynamic(false), rt::Dynamic(false)});
}
