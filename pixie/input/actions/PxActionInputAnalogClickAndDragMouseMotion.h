#pragma once
// Mouse motion that counts only while a mouse button (-1 left, -2 middle,
// -3 right) is held. The position is tracked while the button is up too, so
// the first delta after a press is the motion since the previous
// evaluation.
#include "pixie/input/actions/PxActionInputAnalogMouseMotion.h"

class PxActionInputAnalogClickAndDragMouseMotion : public PxActionInputAnalogMouseMotion {
    PX_CLASS(PxActionInputAnalogClickAndDragMouseMotion, PxActionInputAnalogMouseMotion)
public:
    PxActionInputAnalogClickAndDragMouseMotion(int32_t buttonID = -1, int32_t trigger = 1,
                                               int32_t axis = AnalogAxis::EITHER_AXIS, int32_t pixelsPerUnit = 10,
                                               double deadZone = 0.1, bool invertY = false, bool invertX = false)
        : PxActionInputAnalogMouseMotion(trigger, axis, pixelsPerUnit, deadZone, invertY, invertX), button(buttonID) {}

    int32_t button;

    void updateValues(double x, double y) override;
};
