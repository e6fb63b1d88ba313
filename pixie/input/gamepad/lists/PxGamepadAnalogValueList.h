#pragma once
// A gamepad's analog values by name, with the dead zone applied: the sticks'
// axes (by the gamepad's dead-zone mode), the triggers and the pointer axes.
#include "runtime/Reflect.h"

#include <cstdint>

class PxGamepad;

class PxGamepadAnalogValueList : public rt::Object {
    PX_CLASS(PxGamepadAnalogValueList, rt::Object)
public:
    explicit PxGamepadAnalogValueList(PxGamepad* gamepad = nullptr);

    rt::Weak<PxGamepad> gamepad;
    PxGamepad* get_gamepad() const;

    double getAxis(int32_t id) const;
    double getXAxis(int32_t id) const;
    double getYAxis(int32_t id) const;

    double get_LEFT_STICK_X() const;
    double get_LEFT_STICK_Y() const;
    double get_LEFT_TRIGGER() const;
    double get_POINTER_X() const;
    double get_POINTER_Y() const;
    double get_RIGHT_STICK_X() const;
    double get_RIGHT_STICK_Y() const;
    double get_RIGHT_TRIGGER() const;
};
