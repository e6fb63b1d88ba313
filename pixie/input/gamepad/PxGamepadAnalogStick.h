#pragma once
// One analog stick of a model: the raw numbers of its two axes, of the four
// fake direction buttons its movement presses, how far an axis must go to
// press them and whether it does. Each model's sticks are made once and
// shared by every mapping and gamepad of that model.
#include "pixie/input/gamepad/PxAnalogToDigitalMode.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

class PxGamepadAnalogStick : public rt::Object {
    PX_CLASS(PxGamepadAnalogStick, rt::Object)
public:
    // The settings record may hold "up", "down", "left", "right",
    // "threshold" and "mode"; each present field replaces its default.
    PxGamepadAnalogStick(int32_t x = 0, int32_t y = 0, const rt::Dynamic& settings = rt::Dynamic());

    int32_t x = 0;
    int32_t y = 0;
    int32_t rawUp = -1;
    int32_t rawDown = -1;
    int32_t rawLeft = -1;
    int32_t rawRight = -1;
    double digitalThreshold = 0.5;
    PxAnalogToDigitalMode mode = PxAnalogToDigitalMode::BOTH;

    std::string toString() const override;

    // A model's stick as C++ builds it: axes, then the up, down, left and
    // right direction buttons, at the default threshold.
    static rt::Ref<PxGamepadAnalogStick> withDirections(int32_t x, int32_t y, int32_t up, int32_t down, int32_t left,
                                                        int32_t right,
                                                        PxAnalogToDigitalMode mode = PxAnalogToDigitalMode::BOTH);
};
