#pragma once
// Identifiers of the three mouse buttons, held in an int32_t; any other
// value names no button.
#include "runtime/Reflect.h"

#include <cstdint>

class PxMouseButtonID : public rt::Object {
    PX_CLASS(PxMouseButtonID, rt::Object)
public:
    static constexpr int32_t LEFT = -1;
    static constexpr int32_t MIDDLE = -2;
    static constexpr int32_t RIGHT = -3;

private:
    PxMouseButtonID() = default;
};
