#pragma once
// Any object answering the four pressed/released predicates, as it reports
// them when the action is evaluated. The object is not the binding's to
// release; the binding keeps it alive until destroy() drops it.
#include "pixie/input/IPxInput.h"
#include "pixie/input/actions/PxActionInputDigital.h"

class PxActionInputDigitalIPxInput : public PxActionInputDigital {
    PX_CLASS(PxActionInputDigitalIPxInput, PxActionInputDigital)
public:
    // An object that is no IPxInput binds nothing (never triggers).
    PxActionInputDigitalIPxInput(rt::Object* input = nullptr, int32_t trigger = 1);

    IPxInput* get_input() const { return input_; }
    rt::Object* get_inputObject() const { return inputObject_.get(); }

    bool check(PxAction* action) override;
    void destroy() override;

private:
    rt::Ref<rt::Object> inputObject_;
    IPxInput* input_ = nullptr;
};
