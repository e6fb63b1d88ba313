#pragma once
// One control of a gamepad as a button: its raw number as ID, the state
// pair of every input, and the control's value seen at the latest update.
#include "pixie/input/PxInput.h"

class PxGamepadButton : public PxInput {
    PX_CLASS(PxGamepadButton, PxInput)
public:
    explicit PxGamepadButton(int32_t ID = 0) : PxInput(ID) {}

    double value = 0;
};
