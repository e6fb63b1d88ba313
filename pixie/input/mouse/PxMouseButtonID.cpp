/*
 * Publishes the button constants to scripts through static getters and registers the class as
 * static only.
 */
#include "pixie/input/mouse/PxMouseButtonID.h"

PX_REGISTER(PxMouseButtonID, "pixie.input.mouse.PxMouseButtonID") {
    r.staticOnly();
    r.staticProperty("LEFT", +[] { return PxMouseButtonID::LEFT; });
    r.staticProperty("MIDDLE", +[] { return PxMouseButtonID::MIDDLE; });
    r.staticProperty("RIGHT", +[] { return PxMouseButtonID::RIGHT; });
}
