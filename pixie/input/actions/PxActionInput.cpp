/*
 * Holds what the bindings share: the description of the watched control, and helpers that derived
 * inputs can use to find their gamepad, feed a button state and compare it with the trigger.
 */
#include "pixie/input/actions/PxActionInput.h"

#include "pixie/PxG.h"
#include "pixie/input/PxInput.h"
#include "pixie/input/PxInputStatus.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/actions/PxAction.h"

PxActionInput::PxActionInput(PxInputType inputType, PxInputDevice device, int32_t inputID, int32_t trigger,
                             int32_t deviceID)
    : type(inputType), device(device), deviceID(deviceID), inputID(inputID), trigger(trigger) {}

// A binding that does not override this never triggers.
bool PxActionInput::check(PxAction*) { return false; }

void PxActionInput::follow(PxInput* input, bool down) {
    if (!input) return;
    if (down) input->press();
    else input->release();
}

PxGamepad* PxActionInput::selectedGamepad() const {
    const PxGamepadManager* gamepads = PxG::gamepads.get();
    if (!gamepads) return nullptr;
    // Looked up on every call, so the binding follows whichever pad is the first active one at
    // that moment.
    if (deviceID == PxInputDeviceID::FIRST_ACTIVE) return gamepads->getFirstActiveGamepad();
    return deviceID >= 0 ? gamepads->getByID(deviceID) : nullptr;
}

// matches() takes the state first, the reverse of the order here.
bool PxActionInput::compareState(int32_t trigger, int32_t state) const { return PxInputStatus::matches(state, trigger); }

PX_REGISTER(PxActionInput, "pixie.input.actions.PxActionInput") {
    using I = PxActionInput;
    r.implements<IPxDestroyable>();
    r.field("type", &I::type);
    r.field("device", &I::device);
    r.field("deviceID", &I::deviceID);
    r.field("destroyed", &I::destroyed);
    r.field("inputID", &I::inputID);
    r.field("trigger", &I::trigger);
    r.method("update", &I::update);
    r.method("destroy", &I::destroy);
    r.method("check", &I::check);
    r.method("compareState", &I::compareState);
}
