/*
 * Steps a private state from a controller's digital action in update, and compares the trigger
 * with it in check.
 */
#include "pixie/input/actions/PxActionInputDigitalSteam.h"

#include "pixie/input/actions/PxSteamController.h"

PxActionInputDigitalSteam::PxActionInputDigitalSteam(int32_t actionHandle, int32_t trigger, int32_t deviceHandle)
    : PxActionInputDigital(PxInputDevice::STEAM_CONTROLLER, actionHandle, trigger, deviceHandle) {}

void PxActionInputDigitalSteam::update() {
    const int32_t handle =
        deviceID == PxInputDeviceID::FIRST_ACTIVE ? PxSteamController::getFirstActiveHandle() : deviceID;
    follow(steamInput.get(), getSteamControllerData(handle));
}

// The state can be replaced by name; with none, no trigger matches.
bool PxActionInputDigitalSteam::check(PxAction*) { return steamInput && compareState(trigger, steamInput->current); }

bool PxActionInputDigitalSteam::getSteamControllerData(int32_t handle) const {
    const rt::Ref<DigitalActionData> data = PxSteamController::getDigitalActionData(handle, inputID);
    // An inactive action reads as up whatever its state says.
    return data->bActive && data->bState;
}

PX_REGISTER(PxActionInputDigitalSteam, "pixie.input.actions.PxActionInputDigitalSteam") {
    using P = PxActionInputDigitalSteam;
    r.field("steamInput", &P::steamInput);
    r.method("getSteamControllerData", &P::getSteamControllerData);
    r.constructor<int32_t, int32_t, int32_t>({rt::Dynamic(PxInputDeviceID::FIRST_ACTIVE)});
}
