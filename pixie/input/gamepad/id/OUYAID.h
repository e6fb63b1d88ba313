#pragma once
// Raw control numbers of OUYA pads: buttons as positions in the device's control list (0 to 5 are the
// axes), and the sticks with the fake direction buttons their movement presses. The sticks are made on
// first use and shared by every mapping and gamepad.
#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "runtime/Reflect.h"

#include <cstdint>

class OUYAID : public rt::Object {
    PX_CLASS(OUYAID, rt::Object)
public:
    static constexpr int32_t O = 6;
    static constexpr int32_t U = 8;
    static constexpr int32_t Y = 9;
    static constexpr int32_t A = 7;
    static constexpr int32_t LB = 15;
    static constexpr int32_t RB = 16;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t RIGHT_STICK_CLICK = 14;
    static constexpr int32_t HOME = 16777234;
    static constexpr int32_t LEFT_TRIGGER = 4;
    static constexpr int32_t RIGHT_TRIGGER = 5;
    static constexpr int32_t DPAD_LEFT = 19;
    static constexpr int32_t DPAD_RIGHT = 20;
    static constexpr int32_t DPAD_DOWN = 18;
    static constexpr int32_t DPAD_UP = 17;
    static const rt::Ref<PxGamepadAnalogStick>& LEFT_ANALOG_STICK();
    static const rt::Ref<PxGamepadAnalogStick>& RIGHT_ANALOG_STICK();

private:
    OUYAID() = default;
};
