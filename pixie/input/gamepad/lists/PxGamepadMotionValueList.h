#pragma once
// A gamepad's tilt axes, read with the dead zone; 0 without reading anything
// when the model has none.
#include "runtime/Reflect.h"

#include <cstdint>

class PxGamepad;

class PxGamepadMotionValueList : public rt::Object {
    PX_CLASS(PxGamepadMotionValueList, rt::Object)
public:
    explicit PxGamepadMotionValueList(PxGamepad* gamepad = nullptr);

    rt::Weak<PxGamepad> gamepad;
    PxGamepad* get_gamepad() const;

    bool get_isSupported() const;
    double getAxis(int32_t id) const;
    double get_TILT_PITCH() const;
    double get_TILT_ROLL() const;
};
