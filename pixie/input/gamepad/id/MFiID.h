#pragma once
// Raw control numbers of MFi pads: buttons as positions in the device's control list (0 to 5 are the
// axes), and the sticks with the fake direction buttons their movement presses. The sticks are made on
// first use and shared by every mapping and gamepad.
#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "runtime/Reflect.h"

#include <cstdint>

class MFiID : public rt::Object {
    PX_CLASS(MFiID, rt::Object)
public:
    static constexpr int32_t A = 6;
    static constexpr int32_t B = 7;
    static constexpr int32_t X = 8;
    static constexpr int32_t Y = 9;
    static constexpr int32_t LB = 15;
    static constexpr int32_t RB = 16;
    static constexpr int32_t BACK = 10;
    static constexpr int32_t START = 12;
    static constexpr int32_t LEFT_STICK_CLICK = 13;
    static constexpr int32_t RIGHT_STICK_CLICK = 14;
    static constexpr int32_t GUIDE = 11;
    static constexpr int32_t DPAD_UP = 17;
    static constexpr int32_t DPAD_DOWN = 18;
    static constexpr int32_t DPAD_LEFT = 19;
    static constexpr int32_t DPAD_RIGHT = 20;
    static const rt::Ref<PxGamepadAnalogStick>& LEFT_ANALOG_STICK();
    static const rt::Ref<PxGamepadAnalogStick>& RIGHT_ANALOG_STICK();
    static constexpr int32_t LEFT_TRIGGER = 4;
    static constexpr int32_t RIGHT_TRIGGER = 5;

private:
    MFiID() = default;
};
