#pragma once
// An analog action of a controller of the controller interface. Only action
// sets make one, and its update reads nothing, so it never moves.
#include "pixie/input/actions/PxActionInputAnalog.h"

class PxActionInputAnalogSteam : public PxActionInputAnalog {
    PX_CLASS(PxActionInputAnalogSteam, PxActionInputAnalog)
public:
    PxActionInputAnalogSteam(int32_t actionHandle = -1, int32_t trigger = 1, int32_t axis = AnalogAxis::EITHER_AXIS,
                             int32_t deviceHandle = PxInputDeviceID::ALL)
        : PxActionInputAnalog(PxInputDevice::STEAM_CONTROLLER, actionHandle, trigger, axis, deviceHandle) {}
};
