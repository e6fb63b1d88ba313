#pragma once
// The mouse position in game pixels; it moves at the evaluations where a
// coordinate changed since the previous one.
#include "pixie/input/actions/PxActionInputAnalog.h"

class PxActionInputAnalogMousePosition : public PxActionInputAnalog {
    PX_CLASS(PxActionInputAnalogMousePosition, PxActionInputAnalog)
public:
    PxActionInputAnalogMousePosition(int32_t trigger = 1, int32_t axis = AnalogAxis::EITHER_AXIS)
        : PxActionInputAnalog(PxInputDevice::MOUSE, -1, trigger, axis) {}

    void update() override;
    void updateValues(double x, double y) override;
};
