#pragma once
// Raw control numbers of PS4 pads: buttons as positions in the device's control list (0 to 5 are the
// axes), and the sticks with the fake direction buttons their movement presses. The sticks are made on
// first use and shared by every mapping and gamepad.
#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "runtime/Reflect.h"

#include <cstdint>

class PS4ID : public rt::Object {
    PX_CLASS(PS4ID, rt::Object)
public:
    static constexpr int32_t X = 6;
    static constexpr int32_t CIRCLE = 7;
    static constexpr int32_t SQUARE = 8;
    static constexpr int32_t TRIANGLE = 9;
    static constexpr int32_t PS = 11;
    static constexpr int32_t OPTIONS = 12;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t RIGHT_STICK_CLICK = 14;
    static constexpr int32_t L1 = 15;
    static constexpr int32_t R1 = 16;
    static constexpr int32_t SHARE = 10;
    static const rt::Ref<PxGamepadAnalogStick>& LEFT_ANALOG_STICK();
    static const rt::Ref<PxGamepadAnalogStick>& RIGHT_ANALOG_STICK();
    static constexpr int32_t TOUCHPAD_CLICK = 30;
    static constexpr int32_t L2 = 4;
    static constexpr int32_t R2 = 5;
    static constexpr int32_t DPAD_UP = 17;
    static constexpr int32_t DPAD_DOWN = 18;
    static constexpr int32_t DPAD_LEFT = 19;
    static constexpr int32_t DPAD_RIGHT = 20;

private:
    PS4ID() = default;
};
