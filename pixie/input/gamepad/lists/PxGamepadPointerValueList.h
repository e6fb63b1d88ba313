#pragma once
// A gamepad's pointer axes (a touch pad, a remote's pointer), read with the dead zone; 0 without reading anything
// when the model has none.
#include "runtime/Reflect.h"

#include <cstdint>

class PxGamepad;

class PxGamepadPointerValueList : public rt::Object {
    PX_CLASS(PxGamepadPointerValueList, rt::Object)
public:
    explicit PxGamepadPointerValueList(PxGamepad* gamepad = nullptr);

    rt::Weak<PxGamepad> gamepad;
    PxGamepad* get_gamepad() const;

    bool get_isSupported() const;
    double getAxis(int32_t id) const;
    double get_X() const;
    double get_Y() const;
};
