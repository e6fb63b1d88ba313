#pragma once
// What the controller interface answers about one digital action: whether
// the action is available, and its state.
#include "runtime/Reflect.h"

class DigitalActionData : public rt::Object {
    PX_CLASS(DigitalActionData, rt::Object)
public:
    DigitalActionData() = default;
    DigitalActionData(bool bActive, bool bState) : bActive(bActive), bState(bState) {}

    bool bActive = false;
    bool bState = false;
};
