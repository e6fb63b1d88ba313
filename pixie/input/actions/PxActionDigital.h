#pragma once
// An on/off action: triggered while any bound input is in its trigger
// state. Its callback runs on every check() that answers true, a cached
// answer included.
#include "pixie/input/actions/PxAction.h"
#include "pixie/input/actions/PxActionInputDigital.h"
#include "runtime/Callback.h"

class PxActionDigital : public PxAction {
    PX_CLASS(PxActionDigital, PxAction)
public:
    using Callback = rt::Callback<void(PxActionDigital*)>;

    explicit PxActionDigital(const std::string& name = "", Callback callback = nullptr);

    Callback callback;

    // Every binding returns the action, so calls chain.
    PxActionDigital* add(PxActionInputDigital* input);
    PxActionDigital* addKey(int32_t key, int32_t trigger);
    PxActionDigital* addGamepad(int32_t inputID, int32_t trigger, int32_t gamepadID = PxInputDeviceID::FIRST_ACTIVE);
    PxActionDigital* addMouse(int32_t buttonID, int32_t trigger);
    PxActionDigital* addMouseWheel(bool positive, int32_t trigger);
    // Any object answering the pressed/released predicates (IPxInput).
    PxActionDigital* addInput(rt::Object* input, int32_t trigger);

    bool check() override;
    void destroy() override;
};
