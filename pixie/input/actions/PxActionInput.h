#pragma once
// One binding of an action: the device kind, the key, button or control on
// it, the state that triggers (a PxInputStatus value) and which device of
// the kind. The owning action calls update() and then check(action) at most
// once per frame.
//
// destroy() only marks the input; the action drops it at its next
// evaluation (or at once through its remove, removeAll or destroy).
#include "pixie/input/actions/PxInputDevice.h"
#include "pixie/input/actions/PxInputDeviceID.h"
#include "pixie/input/actions/PxInputType.h"
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Callback.h" // PxAction* arguments by name
#include "runtime/Reflect.h"

#include <cstdint>

class PxAction;
class PxGamepad;
class PxInput;

class PxActionInput : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxActionInput, rt::Object)
public:
    PxActionInput(PxInputType inputType, PxInputDevice device, int32_t inputID, int32_t trigger,
                  int32_t deviceID = PxInputDeviceID::FIRST_ACTIVE);

    PxInputType type;
    PxInputDevice device;
    int32_t deviceID;
    bool destroyed = false;
    int32_t inputID;
    int32_t trigger;

    virtual void update() {}
    void destroy() override { destroyed = true; }
    // Whether the binding triggers; analog inputs also hand the action
    // their values.
    virtual bool check(PxAction* action);

    // Whether a state satisfies a trigger: PRESSED takes both pressed
    // states, RELEASED both released ones, a just trigger only itself, any
    // other trigger nothing.
    bool compareState(int32_t trigger, int32_t state) const;

protected:
    // press() while down, else release(); nothing for a null input.
    static void follow(PxInput* input, bool down);
    // The gamepad deviceID selects (the first active one, or the one with
    // that id); null for ALL, NONE and a pad that is not there.
    PxGamepad* selectedGamepad() const;
};
