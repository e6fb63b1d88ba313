/*
 * Answers whether a stick's axes have a given state by treating each axis as a raw button. An
 * identifier is turned into a stick by the gamepad's current mapping, and the stick's x and y
 * numbers then go to the gamepad's raw status check. A missing gamepad or stick gives false at
 * each step.
 */
#include "pixie/input/gamepad/lists/PxGamepadAnalogStateList.h"

#include "pixie/input/PxInputStatus.h"
#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"
#include "runtime/Callback.h"

using G = PxGamepadInputID;

PxGamepadAnalogStateList::PxGamepadAnalogStateList(int32_t status, PxGamepad* gamepad)
    : gamepad(gamepad), status(status) {}

// Takes the state as an argument instead of using the list's own status, because checkXY also has
// to ask about RELEASED.
bool PxGamepadAnalogStateList::checkRaw(int32_t rawID, int32_t state) const {
    PxGamepad* g = gamepad.get();
    return g && g->checkStatusRaw(rawID, state);
}

bool PxGamepadAnalogStateList::checkX(int32_t id) const {
    PxGamepad* g = gamepad.get();
    // The mapping is looked up on each call, so a changed mapping takes effect at once. It must be
    // set on a live gamepad, as only the gamepad and the resulting stick are tested for null.
    const PxGamepadAnalogStick* stick = g ? g->mapping->getAnalogStick(id) : nullptr;
    return stick && checkRaw(stick->x, status);
}

bool PxGamepadAnalogStateList::checkY(int32_t id) const {
    PxGamepad* g = gamepad.get();
    const PxGamepadAnalogStick* stick = g ? g->mapping->getAnalogStick(id) : nullptr;
    return stick && checkRaw(stick->y, status);
}

bool PxGamepadAnalogStateList::checkXY(int32_t id) const {
    PxGamepad* g = gamepad.get();
    const PxGamepadAnalogStick* stick = g ? g->mapping->getAnalogStick(id) : nullptr;
    if (!stick) return false;
    const bool xs = checkRaw(stick->x, status);
    const bool ys = checkRaw(stick->y, status);
    // Both axes changed in the same step, so the other axis need not be at rest.
    if (xs && ys) return true;
    // Only x has the state, so y decides. With JUST_PRESSED, x leaving the dead zone while y rests
    // gives true; if y was already out, the stick was moving before and the result is false. With
    // JUST_RELEASED, x coming back while y is still out gives false, since the stick as a whole
    // has not returned.
    if (xs) return checkRaw(stick->y, PxInputStatus::RELEASED);
    if (ys) return checkRaw(stick->x, PxInputStatus::RELEASED);
    return false;
}

bool PxGamepadAnalogStateList::get_LEFT_STICK() const { return checkXY(G::LEFT_ANALOG_STICK); }
bool PxGamepadAnalogStateList::get_LEFT_STICK_X() const { return checkX(G::LEFT_ANALOG_STICK); }
bool PxGamepadAnalogStateList::get_LEFT_STICK_Y() const { return checkY(G::LEFT_ANALOG_STICK); }
bool PxGamepadAnalogStateList::get_RIGHT_STICK() const { return checkXY(G::RIGHT_ANALOG_STICK); }
bool PxGamepadAnalogStateList::get_RIGHT_STICK_X() const { return checkX(G::RIGHT_ANALOG_STICK); }
bool PxGamepadAnalogStateList::get_RIGHT_STICK_Y() const { return checkY(G::RIGHT_ANALOG_STICK); }

PxGamepad* PxGamepadAnalogStateList::get_gamepad() const { return gamepad.get(); }

PX_REGISTER(PxGamepadAnalogStateList, "pixie.input.gamepad.lists.PxGamepadAnalogStateList") {
    using L = PxGamepadAnalogStateList;
    r.property("gamepad", &L::get_gamepad);
    r.field("status", &L::status);
    r.method("checkRaw", &L::checkRaw);
    r.method("checkX", &L::checkX);
    r.method("checkY", &L::checkY);
    r.method("checkXY", &L::checkXY);
    r.property("LEFT_STICK", &L::get_LEFT_STICK);
    r.property("LEFT_STICK_X", &L::get_LEFT_STICK_X);
    r.property("LEFT_STICK_Y", &L::get_LEFT_STICK_Y);
    r.property("RIGHT_STICK", &L::get_RIGHT_STICK);
    r.property("RIGHT_STICK_X", &L::get_RIGHT_STICK_X);
    r.property("RIGHT_STICK_Y", &L::get_RIGHT_STICK_Y);
    r.constructor<int32_t, PxGamepad*>({rt::Dynamic(0), rt::Dynamic()});
}
