#pragma once
// Raw control numbers of Logitech pads, whose numbered buttons start at raw 0: buttons as positions in
// the device's control list (0 to 5 are the axes), and the sticks with the fake direction buttons
// their movement presses. The sticks are made on first use and shared by every mapping and gamepad.
#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "runtime/Reflect.h"

#include <cstdint>

class LogitechID : public rt::Object {
    PX_CLASS(LogitechID, rt::Object)
public:
    static constexpr int32_t ONE = 0;
    static constexpr int32_t TWO = 1;
    static constexpr int32_t THREE = 2;
    static constexpr int32_t FOUR = 3;
    static constexpr int32_t FIVE = 4;
    static constexpr int32_t SIX = 5;
    static constexpr int32_t SEVEN = 6;
    static constexpr int32_t EIGHT = 7;
    static constexpr int32_t NINE = 8;
    static constexpr int32_t TEN = 9;
    static constexpr int32_t LEFT_STICK_CLICK = 10;
    static constexpr int32_t RIGHT_STICK_CLICK = 11;
    static constexpr int32_t DPAD_UP = 16;
    static constexpr int32_t DPAD_DOWN = 17;
    static constexpr int32_t DPAD_LEFT = 18;
    static constexpr int32_t DPAD_RIGHT = 19;
    static constexpr int32_t LOGITECH = -5;
    static const rt::Ref<PxGamepadAnalogStick>& LEFT_ANALOG_STICK();
    static const rt::Ref<PxGamepadAnalogStick>& RIGHT_ANALOG_STICK();

private:
    LogitechID() = default;
};
