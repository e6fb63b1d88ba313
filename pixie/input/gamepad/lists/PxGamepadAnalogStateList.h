#pragma once
// Whether a gamepad's sticks moved, for one state: an axis counts through
// its raw button, which is pressed while the axis is out of the dead zone.
// analog.justMoved.LEFT_STICK_X is true in the step the left stick's x axis
// left the dead zone.
#include "runtime/Reflect.h"

#include <cstdint>

class PxGamepad;

class PxGamepadAnalogStateList : public rt::Object {
    PX_CLASS(PxGamepadAnalogStateList, rt::Object)
public:
    explicit PxGamepadAnalogStateList(int32_t status = 0, PxGamepad* gamepad = nullptr);

    rt::Weak<PxGamepad> gamepad;
    int32_t status = 0;
    PxGamepad* get_gamepad() const;

    bool checkRaw(int32_t rawID, int32_t state) const;
    bool checkX(int32_t id) const;
    bool checkY(int32_t id) const;
    // The whole stick: both axes have the state, or one has it while the
    // other rests (an axis whose button was never made counts as neither).
    bool checkXY(int32_t id) const;

    bool get_LEFT_STICK() const;
    bool get_LEFT_STICK_X() const;
    bool get_LEFT_STICK_Y() const;
    bool get_RIGHT_STICK() const;
    bool get_RIGHT_STICK_X() const;
    bool get_RIGHT_STICK_Y() const;
};
