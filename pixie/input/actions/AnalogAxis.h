#pragma once
// Which axes of an analog input count when it is checked.
#include "runtime/Reflect.h"

#include <cstdint>

class AnalogAxis : public rt::Object {
    PX_CLASS(AnalogAxis, rt::Object)
public:
    static constexpr int32_t X_AXIS = 0;
    static constexpr int32_t Y_AXIS = 1;
    static constexpr int32_t BOTH_AXES = 2;
    static constexpr int32_t EITHER_AXIS = 3;

private:
    AnalogAxis() = default;
};
