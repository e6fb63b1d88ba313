#pragma once
// The mouse's replay record of one step: position in game pixels, the left
// button's state and the wheel.
#include "runtime/Reflect.h"

#include <cstdint>

class MouseRecord : public rt::Object {
    PX_CLASS(MouseRecord, rt::Object)
public:
    explicit MouseRecord(int32_t x = 0, int32_t y = 0, int32_t button = 0, int32_t wheel = 0)
        : x(x), y(y), button(button), wheel(wheel) {}
    int32_t x = 0;
    int32_t y = 0;
    int32_t button = 0;
    int32_t wheel = 0;
};
