#pragma once
// Raw control numbers of a Wii remote on a Mayflash adapter, alone, with a nunchuck and with a classic
// controller: buttons as positions in the device's control list (0 to 5 are the axes), and the sticks
// with the fake direction buttons their movement presses. The sticks are made on first use and shared
// by every mapping and gamepad.
#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "runtime/Reflect.h"

#include <cstdint>

class MayflashWiiRemoteID : public rt::Object {
    PX_CLASS(MayflashWiiRemoteID, rt::Object)
public:
    static constexpr int32_t REMOTE_ONE = 8;
    static constexpr int32_t REMOTE_TWO = 9;
    static constexpr int32_t REMOTE_A = 10;
    static constexpr int32_t REMOTE_B = 11;
    static constexpr int32_t REMOTE_MINUS = 12;
    static constexpr int32_t REMOTE_PLUS = 13;
    static constexpr int32_t REMOTE_HOME = 19;
    static constexpr int32_t NUNCHUK_Z = 14;
    static constexpr int32_t NUNCHUK_C = 15;
    static constexpr int32_t NUNCHUK_DPAD_UP = 4;
    static constexpr int32_t NUNCHUK_DPAD_DOWN = 5;
    static constexpr int32_t NUNCHUK_DPAD_LEFT = 6;
    static constexpr int32_t NUNCHUK_DPAD_RIGHT = 7;
    static constexpr int32_t NUNCHUK_MINUS = 12;
    static constexpr int32_t NUNCHUK_PLUS = 13;
    static constexpr int32_t NUNCHUK_HOME = 19;
    static constexpr int32_t NUNCHUK_A = 10;
    static constexpr int32_t NUNCHUK_B = 11;
    static constexpr int32_t NUNCHUK_ONE = 8;
    static constexpr int32_t NUNCHUK_TWO = 9;
    static constexpr int32_t CLASSIC_Y = 8;
    static constexpr int32_t CLASSIC_X = 9;
    static constexpr int32_t CLASSIC_B = 10;
    static constexpr int32_t CLASSIC_A = 11;
    static constexpr int32_t CLASSIC_L = 12;
    static constexpr int32_t CLASSIC_R = 13;
    static constexpr int32_t CLASSIC_ZL = 14;
    static constexpr int32_t CLASSIC_ZR = 15;
    static constexpr int32_t CLASSIC_SELECT = 16;
    static constexpr int32_t CLASSIC_START = 17;
    static constexpr int32_t CLASSIC_HOME = 19;
    static constexpr int32_t CLASSIC_ONE = -1;
    static constexpr int32_t CLASSIC_TWO = -1;
    static constexpr int32_t CLASSIC_DPAD_UP = 4;
    static constexpr int32_t CLASSIC_DPAD_DOWN = 5;
    static constexpr int32_t CLASSIC_DPAD_LEFT = 6;
    static constexpr int32_t CLASSIC_DPAD_RIGHT = 7;
    static constexpr int32_t NUNCHUK_POINTER_X = 2;
    static constexpr int32_t NUNCHUK_POINTER_Y = 3;
    static const rt::Ref<PxGamepadAnalogStick>& REMOTE_DPAD();
    static const rt::Ref<PxGamepadAnalogStick>& LEFT_ANALOG_STICK();
    static const rt::Ref<PxGamepadAnalogStick>& RIGHT_ANALOG_STICK();
    static constexpr int32_t LEFT_TRIGGER_FAKE = 4;
    static constexpr int32_t RIGHT_TRIGGER_FAKE = 5;
    static constexpr int32_t REMOTE_DPAD_UP = 22;
    static constexpr int32_t REMOTE_DPAD_DOWN = 23;
    static constexpr int32_t REMOTE_DPAD_LEFT = 24;
    static constexpr int32_t REMOTE_DPAD_RIGHT = 25;

private:
    MayflashWiiRemoteID() = default;
};
