/*
 * Gives the controller interface its static storage and registers it with reflection. The calls
 * themselves are answered by fixed values in the header, so the only work done here is making the
 * controller list.
 */
#include "pixie/input/actions/PxSteamController.h"

double PxSteamController::CONTROLLER_CONNECT_POLL_TIME = 0.25;
double PxSteamController::ORIGIN_DATA_POLL_TIME = 1.0;
// Stays null until init() runs, so a reader that may come earlier has to check it.
rt::Ref<PxArray<PxSteamControllerMetadata>> PxSteamController::controllers;
rt::Callback<void()> PxSteamController::onControllerConnect;
rt::Callback<void()> PxSteamController::onOriginUpdate;

// Replaces the list instead of emptying it: whoever kept the earlier list goes on holding that
// one.
void PxSteamController::init() { controllers = rt::make<PxArray<PxSteamControllerMetadata>>(); }

PX_REGISTER(PxSteamController, "pixie.input.actions.PxSteamController") {
    using C = PxSteamController;
    r.staticOnly();
    // The two limits are getter functions with no variable behind them, hence properties, while
    // the poll times are real variables.
    r.staticProperty("MAX_CONTROLLERS", &C::get_MAX_CONTROLLERS);
    r.staticProperty("MAX_ORIGINS", &C::get_MAX_ORIGINS);
    r.staticField("CONTROLLER_CONNECT_POLL_TIME", &C::CONTROLLER_CONNECT_POLL_TIME);
    r.staticField("ORIGIN_DATA_POLL_TIME", &C::ORIGIN_DATA_POLL_TIME);
    r.staticField("controllers", &C::controllers);
    r.staticField("onControllerConnect", &C::onControllerConnect);
    r.staticField("onOriginUpdate", &C::onOriginUpdate);
    r.staticMethod("init", &C::init);
    r.staticMethod("clear", &C::clear);
    r.staticMethod("getActionSetHandle", &C::getActionSetHandle);
    r.staticMethod("getDigitalActionHandle", &C::getDigitalActionHandle);
    r.staticMethod("getAnalogActionHandle", &C::getAnalogActionHandle);
    r.staticMethod("getConnectedControllers", &C::getConnectedControllers);
    r.staticMethod("getCurrentActionSet", &C::getCurrentActionSet);
    r.staticMethod("getFirstActiveHandle", &C::getFirstActiveHandle);
    r.staticMethod("activateActionSet", &C::activateActionSet);
    r.staticMethod("getDigitalActionData", &C::getDigitalActionData);
    r.staticMethod("getAnalogActionData", &C::getAnalogActionData, {rt::Dynamic()});
}
