#pragma once
// The mouse wheel turned one way: pressed at every evaluation that sees the
// wheel's delta on that side of 0, so its just states are relative to the
// previous evaluation of the owning action.
#include "pixie/input/PxInput.h"
#include "pixie/input/actions/PxActionInputDigital.h"

class PxActionInputDigitalMouseWheel : public PxActionInputDigital {
    PX_CLASS(PxActionInputDigitalMouseWheel, PxActionInputDigital)
public:
    PxActionInputDigitalMouseWheel(bool positive = true, int32_t trigger = 1);

    rt::Ref<PxInput> input;
    int32_t sign;

    void update() override;
    bool check(PxAction* action) override;
};
