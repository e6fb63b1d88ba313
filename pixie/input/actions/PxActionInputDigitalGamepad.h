#pragma once
// A gamepad input (PxGamepadInputID, ANY and NONE allowed) on every gamepad
// (ALL), the first one showing input (FIRST_ACTIVE) or the gamepad with an
// id. Its own state is pressed or released at every evaluation, so a
// JUST_PRESSED binding fires at the first evaluation after the press, even
// when the action is asked only every other frame.
#include "pixie/input/PxInput.h"
#include "pixie/input/actions/PxActionInputDigital.h"

#include <string>

class PxActionInputDigitalGamepad : public PxActionInputDigital {
    PX_CLASS(PxActionInputDigitalGamepad, PxActionInputDigital)
public:
    PxActionInputDigitalGamepad(int32_t inputID = -1, int32_t trigger = 1,
                                int32_t gamepadID = PxInputDeviceID::FIRST_ACTIVE);

    rt::Ref<PxInput> input;

    void update() override;
    bool check(PxAction* action) override;
    std::string toString() const override;
};
