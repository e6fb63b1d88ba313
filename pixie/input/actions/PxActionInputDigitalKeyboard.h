#pragma once
// A key (ANY and NONE allowed) as the keyboard reports it when the action is
// evaluated: no state of its own, so its just states are the keyboard's,
// aged once per game step.
#include "pixie/input/actions/PxActionInputDigital.h"

class PxActionInputDigitalKeyboard : public PxActionInputDigital {
    PX_CLASS(PxActionInputDigitalKeyboard, PxActionInputDigital)
public:
    PxActionInputDigitalKeyboard(int32_t key = -1, int32_t trigger = 1)
        : PxActionInputDigital(PxInputDevice::KEYBOARD, key, trigger) {}

    bool check(PxAction* action) override;
};
