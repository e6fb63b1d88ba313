#pragma once
// A trigger, pointer axis, stick or the d-pad (as -1/0/1 per axis) of the
// first active gamepad or the gamepad with an id. Bound to ALL gamepads it
// never reads anything, so it never moves.
#include "pixie/input/actions/PxActionInputAnalog.h"

class PxActionInputAnalogGamepad : public PxActionInputAnalog {
    PX_CLASS(PxActionInputAnalogGamepad, PxActionInputAnalog)
public:
    PxActionInputAnalogGamepad(int32_t inputID = -1, int32_t trigger = 1, int32_t axis = AnalogAxis::EITHER_AXIS,
                               int32_t gamepadID = PxInputDeviceID::FIRST_ACTIVE)
        : PxActionInputAnalog(PxInputDevice::GAMEPAD, inputID, trigger, axis, gamepadID) {}

    void update() override;
};
