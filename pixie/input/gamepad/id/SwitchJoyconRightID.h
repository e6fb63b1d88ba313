#pragma once
// Raw control numbers of a right joy-con held on its own: buttons as positions in the device's control
// list (0 to 5 are the axes), and the sticks with the fake direction buttons their movement presses.
// The sticks are made on first use and shared by every mapping and gamepad.
#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "runtime/Reflect.h"

#include <cstdint>

class SwitchJoyconRightID : public rt::Object {
    PX_CLASS(SwitchJoyconRightID, rt::Object)
public:
    static constexpr int32_t ZR = 5;
    static constexpr int32_t A = 6;
    static constexpr int32_t X = 7;
    static constexpr int32_t B = 8;
    static constexpr int32_t Y = 9;
    static constexpr int32_t R = 10;
    static constexpr int32_t HOME = 11;
    static constexpr int32_t PLUS = 12;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t SL = 15;
    static constexpr int32_t SR = 16;
    static const rt::Ref<PxGamepadAnalogStick>& LEFT_ANALOG_STICK();

private:
    SwitchJoyconRightID() = default;
};
