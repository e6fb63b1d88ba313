#pragma once
// Raw control numbers of the PS Vita: buttons as positions in the device's control list (0 to 5 are
// the axes), and the sticks with the fake direction buttons their movement presses. The sticks are
// made on first use and shared by every mapping and gamepad.
#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "runtime/Reflect.h"

#include <cstdint>

class PSVitaID : public rt::Object {
    PX_CLASS(PSVitaID, rt::Object)
public:
    static constexpr int32_t X = 6;
    static constexpr int32_t CIRCLE = 7;
    static constexpr int32_t SQUARE = 8;
    static constexpr int32_t TRIANGLE = 9;
    static constexpr int32_t SELECT = 10;
    static constexpr int32_t START = 12;
    static constexpr int32_t L = 15;
    static constexpr int32_t R = 16;
    static constexpr int32_t DPAD_UP = 17;
    static constexpr int32_t DPAD_DOWN = 18;
    static constexpr int32_t DPAD_LEFT = 19;
    static constexpr int32_t DPAD_RIGHT = 20;
    static const rt::Ref<PxGamepadAnalogStick>& LEFT_ANALOG_STICK();
    static const rt::Ref<PxGamepadAnalogStick>& RIGHT_ANALOG_STICK();

private:
    PSVitaID() = default;
};
