#pragma once
// Base of the bindings that carry an x and a y. Each value turns into a
// "moving" state (pressed while the value is not 0), relative to the
// previous evaluation of the owning action; the trigger reads PRESSED as
// moving, JUST_PRESSED as started moving, RELEASED as still and
// JUST_RELEASED as stopped. When it triggers, the input hands its values to
// the action unless an input evaluated before it already did.
#include "pixie/input/PxInput.h"
#include "pixie/input/actions/AnalogAxis.h"
#include "pixie/input/actions/PxActionInput.h"

class PxActionInputAnalog : public PxActionInput {
    PX_CLASS(PxActionInputAnalog, PxActionInput)
public:
    static constexpr bool A_X = true;
    static constexpr bool A_Y = false;

    PxActionInputAnalog(PxInputDevice device, int32_t inputID, int32_t trigger, int32_t axis = AnalogAxis::EITHER_AXIS,
                        int32_t deviceID = PxInputDeviceID::FIRST_ACTIVE);

    int32_t axis;
    double x = 0;
    double y = 0;
    rt::Ref<PxInput> xMoved = rt::make<PxInput>(0);
    rt::Ref<PxInput> yMoved = rt::make<PxInput>(1);

    bool check(PxAction* action) override;
    virtual void updateValues(double x, double y);
    bool checkAxis(bool isX, int32_t state) const;
};
