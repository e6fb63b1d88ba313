/*
 * Keeps a private pressed state for one gamepad input. update asks the manager or the selected
 * gamepad whether the input is down and steps the state with the answer; check only compares the
 * trigger with that state, so update has to run first.
 */
#include "pixie/input/actions/PxActionInputDigitalGamepad.h"

#include "pixie/PxG.h"
#include "pixie/input/PxInputStatus.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/gamepad/lists/PxGamepadButtonList.h"

using S = PxInputStatus;
using G = PxGamepadInputID;

PxActionInputDigitalGamepad::PxActionInputDigitalGamepad(int32_t inputID, int32_t trigger, int32_t gamepadID)
    : PxActionInputDigital(PxInputDevice::GAMEPAD, inputID, trigger, gamepadID), input(rt::make<PxInput>(inputID)) {}

void PxActionInputDigitalGamepad::update() {
    // The state can be replaced by name, so it may be null; check then never triggers.
    if (!input) return;
    const PxGamepadManager* gamepads = PxG::gamepads.get();
    if (deviceID == PxInputDeviceID::ALL) {
        // Both states are asked for, so the first frame of a press counts as down as well.
        follow(input.get(), gamepads && (gamepads->anyHasState(inputID, S::PRESSED) ||
                                         gamepads->anyHasState(inputID, S::JUST_PRESSED)));
        return;
    }
    PxGamepad* gamepad = selectedGamepad();
    if (!gamepad) {
        // A pad that is not connected keeps what it last showed; "whichever
        // pad is in use" with none in use is up.
        if (deviceID == PxInputDeviceID::FIRST_ACTIVE) input->release();
        return;
    }
    // RELEASED on ANY asks whether some button is up, not whether no button is down. A true answer
    // from the released list is negated, so the state goes to released and the trigger matches
    // even while another button is held.
    if (inputID == G::ANY && trigger == S::RELEASED) {
        follow(input.get(), !(gamepad->released && gamepad->released->get_ANY()));
        return;
    }
    follow(input.get(), gamepad->checkStatus(inputID, S::PRESSED) || gamepad->checkStatus(inputID, S::JUST_PRESSED));
}

bool PxActionInputDigitalGamepad::check(PxAction*) { return input && compareState(trigger, input->current); }

std::string PxActionInputDigitalGamepad::toString() const {
    return "PxActionInputDigitalGamepad{inputID:" + std::to_string(inputID) + ",trigger:" + std::to_string(trigger) +
           ",deviceID:" + std::to_string(deviceID) + ",device:" + rt::toDynamic(device).toString() +
           ",type:" + rt::toDynamic(type).toString() + "}";
}

PX_REGISTER(PxActionInputDigitalGamepad, "pixie.input.actions.PxActionInputDigitalGamepad") {
    using P = PxActionInputDigitalGamepad;
    r.field("input", &P::input);
    r.method("toString", &P::toString);
    r.constructor<int32_t, int32_t, int32_t>({rt::Dynamic(PxInputDeviceID::FIRST_ACTIVE)});
}
