/*
 * Reads the two pointer axes of a gamepad for scripts, with X and Y passing through getAxis and
 * its support test. Without a gamepad the list answers false and 0.
 */
#include "pixie/input/gamepad/lists/PxGamepadPointerValueList.h"

#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"
#include "runtime/Callback.h"

// The flag is read from the mapping the gamepad holds now, so the answer follows a change of
// mapping.
bool PxGamepadPointerValueList::get_isSupported() const {
    PxGamepad* g = gamepad.get();
    return g && g->mapping->supportsPointer;
}

// The pointer flag gates whatever identifier is passed, not just POINTER_X and POINTER_Y: without
// pointer support even a trigger reads 0 here.
double PxGamepadPointerValueList::getAxis(int32_t id) const {
    return get_isSupported() ? gamepad.get()->getAxis(id) : 0;
}

double PxGamepadPointerValueList::get_X() const { return getAxis(PxGamepadInputID::POINTER_X); }
double PxGamepadPointerValueList::get_Y() const { return getAxis(PxGamepadInputID::POINTER_Y); }

PxGamepadPointerValueList::PxGamepadPointerValueList(PxGamepad* gamepad) : gamepad(gamepad) {}

PxGamepad* PxGamepadPointerValueList::get_gamepad() const { return gamepad.get(); }

PX_REGISTER(PxGamepadPointerValueList, "pixie.input.gamepad.lists.PxGamepadPointerValueList") {
    using L = PxGamepadPointerValueList;
    r.property("gamepad", &L::get_gamepad);
    r.property("isSupported", &L::get_isSupported);
    r.property("X", &L::get_X);
    r.property("Y", &L::get_Y);
    r.method("getAxis", &L::getAxis);
    r.constructor<PxGamepad*>({rt::Dynamic()});
}
