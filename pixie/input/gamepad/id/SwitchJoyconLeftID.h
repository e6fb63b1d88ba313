#pragma once
// Raw control numbers of a left joy-con held on its own: buttons as positions in the device's control
// list (0 to 5 are the axes), and the sticks with the fake direction buttons their movement presses.
// The sticks are made on first use and shared by every mapping and gamepad.
#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "runtime/Reflect.h"

#include <cstdint>

class SwitchJoyconLeftID : public rt::Object {
    PX_CLASS(SwitchJoyconLeftID, rt::Object)
public:
    static constexpr int32_t ZL = 4;
    static constexpr int32_t DOWN = 6;
    static constexpr int32_t RIGHT = 7;
    static constexpr int32_t LEFT = 8;
    static constexpr int32_t UP = 9;
    static constexpr int32_t L = 10;
    static constexpr int32_t MINUS = 12;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t SL = 15;
    static constexpr int32_t SR = 16;
    static constexpr int32_t CAPTURE = 21;
    static const rt::Ref<PxGamepadAnalogStick>& LEFT_ANALOG_STICK();

private:
    SwitchJoyconLeftID() = default;
};
