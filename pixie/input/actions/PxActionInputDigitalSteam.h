#pragma once
// A digital action of a controller of the controller interface. Only action
// sets make one, for a controller that is reported, and none ever is here;
// the interface's data is never active, so it always reads released.
#include "pixie/input/PxInput.h"
#include "pixie/input/actions/PxActionInputDigital.h"

class PxActionInputDigitalSteam : public PxActionInputDigital {
    PX_CLASS(PxActionInputDigitalSteam, PxActionInputDigital)
public:
    PxActionInputDigitalSteam(int32_t actionHandle = -1, int32_t trigger = 1,
                              int32_t deviceHandle = PxInputDeviceID::FIRST_ACTIVE);

    rt::Ref<PxInput> steamInput = rt::make<PxInput>(0);

    void update() override;
    bool check(PxAction* action) override;
    bool getSteamControllerData(int32_t handle) const;
};
