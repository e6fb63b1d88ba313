#pragma once
// A button of PxG.mouse by its id (-1 left, -2 middle, -3 right); any other
// id never triggers.
#include "pixie/input/actions/PxActionInputDigital.h"

class PxActionInputDigitalMouse : public PxActionInputDigital {
    PX_CLASS(PxActionInputDigitalMouse, PxActionInputDigital)
public:
    PxActionInputDigitalMouse(int32_t buttonID = -1, int32_t trigger = 1)
        : PxActionInputDigital(PxInputDevice::MOUSE, buttonID, trigger) {}

    bool check(PxAction* action) override;
};
