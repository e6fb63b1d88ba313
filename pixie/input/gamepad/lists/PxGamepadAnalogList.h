#pragma once
// A gamepad's analog queries: the values, and which sticks just moved out of
// or back into the dead zone.
#include "pixie/input/gamepad/lists/PxGamepadAnalogStateList.h"
#include "pixie/input/gamepad/lists/PxGamepadAnalogValueList.h"

class PxGamepadAnalogList : public rt::Object {
    PX_CLASS(PxGamepadAnalogList, rt::Object)
public:
    explicit PxGamepadAnalogList(PxGamepad* gamepad = nullptr);

    rt::Ref<PxGamepadAnalogValueList> value;
    rt::Ref<PxGamepadAnalogStateList> justMoved;
    rt::Ref<PxGamepadAnalogStateList> justReleased;
};
