#pragma once
// Base of the on/off bindings; every one answers check() by comparing its
// trigger with a state through compareState.
#include "pixie/input/actions/PxActionInput.h"

class PxActionInputDigital : public PxActionInput {
    PX_CLASS(PxActionInputDigital, PxActionInput)
public:
    PxActionInputDigital(PxInputDevice device, int32_t inputID, int32_t trigger,
                         int32_t deviceID = PxInputDeviceID::FIRST_ACTIVE)
        : PxActionInput(PxInputType::DIGITAL, device, inputID, trigger, deviceID) {}
};
