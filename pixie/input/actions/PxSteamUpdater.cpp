/*
 * Registers the updater with reflection: its two time fields and the input manager calls, which
 * have empty bodies.
 */
#include "pixie/input/actions/PxSteamUpdater.h"

PX_REGISTER(PxSteamUpdater, "pixie.input.actions.PxSteamUpdater") {
    using U = PxSteamUpdater;
    r.implements<IPxDestroyable>();
    r.field("controllerTime", &U::controllerTime);
    r.field("originTime", &U::originTime);
    r.method("destroy", &U::destroy);
    r.method("reset", &U::reset);
    r.method("update", &U::update);
    r.method("onFocus", &U::onFocus);
    r.method("onFocusLost", &U::onFocusLost);
}
