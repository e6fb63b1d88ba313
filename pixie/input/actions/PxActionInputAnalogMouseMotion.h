#pragma once
// The mouse's motion since the previous evaluation of the owning action, in
// units of pixelsPerUnit pixels; a delta smaller than the dead zone reads 0.
// The first evaluation measures from (0, 0).
#include "pixie/input/actions/PxActionInputAnalog.h"

class PxActionInputAnalogMouseMotion : public PxActionInputAnalog {
    PX_CLASS(PxActionInputAnalogMouseMotion, PxActionInputAnalog)
public:
    // A pixelsPerUnit of 0 or less is taken as 1.
    PxActionInputAnalogMouseMotion(int32_t trigger = 1, int32_t axis = AnalogAxis::EITHER_AXIS,
                                   int32_t pixelsPerUnit = 10, double deadZone = 0.1, bool invertY = false,
                                   bool invertX = false);

    double lastX = 0;
    double lastY = 0;
    int32_t pixelsPerUnit;
    double deadZone;
    bool invertX;
    bool invertY;

    void update() override;
    void updateXYPosition(double x, double y);
};
