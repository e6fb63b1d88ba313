/*
 * Offers a gamepad's tilt to scripts behind a support test. The named getters go through getAxis,
 * which asks get_isSupported first and only then the gamepad.
 */
#include "pixie/input/gamepad/lists/PxGamepadMotionValueList.h"

#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"
#include "runtime/Callback.h"

// Needs both a gamepad and a mapping that declares motion, as PS4Mapping does. The mapping is not
// tested for null, so a gamepad must have one.
bool PxGamepadMotionValueList::get_isSupported() const {
    PxGamepad* g = gamepad.get();
    return g && g->mapping->supportsMotion;
}

// The support test fails without a gamepad, so the second get() runs only after the first found
// one.
double PxGamepadMotionValueList::getAxis(int32_t id) const {
    return get_isSupported() ? gamepad.get()->getAxis(id) : 0;
}

double PxGamepadMotionValueList::get_TILT_PITCH() const { return getAxis(PxGamepadInputID::TILT_PITCH); }
double PxGamepadMotionValueList::get_TILT_ROLL() const { return getAxis(PxGamepadInputID::TILT_ROLL); }

PxGamepadMotionValueList::PxGamepadMotionValueList(PxGamepad* gamepad) : gamepad(gamepad) {}

PxGamepad* PxGamepadMotionValueList::get_gamepad() const { return gamepad.get(); }

PX_REGISTER(PxGamepadMotionValueList, "pixie.input.gamepad.lists.PxGamepadMotionValueList") {
    using L = PxGamepadMotionValueList;
    r.property("gamepad", &L::get_gamepad);
    r.property("isSupported", &L::get_isSupported);
    r.property("TILT_PITCH", &L::get_TILT_PITCH);
    r.property("TILT_ROLL", &L::get_TILT_ROLL);
    r.method("getAxis", &L::getAxis);
    r.constructor<PxGamepad*>({rt::Dynamic()});
}
