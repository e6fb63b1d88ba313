/*
 * Registers the three special device ids with reflection as static properties, each read through a
 * small function.
 */
#include "pixie/input/actions/PxInputDeviceID.h"

PX_REGISTER(PxInputDeviceID, "pixie.input.actions.PxInputDeviceID") {
    r.staticOnly();
    r.staticProperty("ALL", +[] { return PxInputDeviceID::ALL; });
    r.staticProperty("FIRST_ACTIVE", +[] { return PxInputDeviceID::FIRST_ACTIVE; });
    r.staticProperty("NONE", +[] { return PxInputDeviceID::NONE; });
}
