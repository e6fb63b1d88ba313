#pragma once
// A gamepad's button list: one read-only Boolean property per input name
// ("A", "DPAD_UP", "LEFT_STICK_DIGITAL_LEFT", ...), true while the model's
// raw button for it exists and has the list's state. An input the model
// lacks, or a button the gamepad has not made yet, answers false in every
// list, the released one too. Scripts read gamepad.justPressed.A by name;
// C++ code asks check(PxGamepadInputID::A).
#include "pixie/input/gamepad/lists/PxBaseGamepadList.h"

class PxGamepadButtonList : public PxBaseGamepadList {
    PX_CLASS(PxGamepadButtonList, PxBaseGamepadList)
public:
    explicit PxGamepadButtonList(int32_t status = 0, PxGamepad* gamepad = nullptr)
        : PxBaseGamepadList(status, gamepad) {}

    // The property of the input at this position of PxGamepadInputID::inputs().
    template <size_t I>
    bool inputAt() const;
};
