#pragma once
// Which device of a kind an action input or a set assignment means: every
// one, the first that shows input, none, or (0 and up) one device's id.
#include "runtime/Reflect.h"

#include <cstdint>

class PxInputDeviceID : public rt::Object {
    PX_CLASS(PxInputDeviceID, rt::Object)
public:
    static constexpr int32_t ALL = -1;
    static constexpr int32_t FIRST_ACTIVE = -2;
    static constexpr int32_t NONE = -3;

private:
    PxInputDeviceID() = default;
};
