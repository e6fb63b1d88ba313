/*
 * Gives scripts and C++ one gamepad's sticks, triggers and pointer as plain numbers. The named
 * getters pass a fixed input identifier to getAxis, getXAxis or getYAxis, which forward to the
 * gamepad. The gamepad is held weakly, so a list does not keep it alive, and its values read 0
 * once there is none.
 */
#include "pixie/input/gamepad/lists/PxGamepadAnalogValueList.h"

#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "runtime/Callback.h"

using G = PxGamepadInputID;

// The weak reference is resolved once into a local, so the null test and the call use the same
// pointer. A result of 0 can thus mean a control at rest or no gamepad.
double PxGamepadAnalogValueList::getAxis(int32_t id) const {
    PxGamepad* g = gamepad.get();
    return g ? g->getAxis(id) : 0;
}

double PxGamepadAnalogValueList::getXAxis(int32_t id) const {
    PxGamepad* g = gamepad.get();
    return g ? g->getXAxis(id) : 0;
}

double PxGamepadAnalogValueList::getYAxis(int32_t id) const {
    PxGamepad* g = gamepad.get();
    return g ? g->getYAxis(id) : 0;
}

// A stick is one identifier with two axes, so it goes through getXAxis and getYAxis; a trigger or
// a pointer axis has an identifier of its own and goes through getAxis.
double PxGamepadAnalogValueList::get_LEFT_STICK_X() const { return getXAxis(G::LEFT_ANALOG_STICK); }
double PxGamepadAnalogValueList::get_LEFT_STICK_Y() const { return getYAxis(G::LEFT_ANALOG_STICK); }
double PxGamepadAnalogValueList::get_LEFT_TRIGGER() const { return getAxis(G::LEFT_TRIGGER); }
double PxGamepadAnalogValueList::get_POINTER_X() const { return getAxis(G::POINTER_X); }
double PxGamepadAnalogValueList::get_POINTER_Y() const { return getAxis(G::POINTER_Y); }
double PxGamepadAnalogValueList::get_RIGHT_STICK_X() const { return getXAxis(G::RIGHT_ANALOG_STICK); }
double PxGamepadAnalogValueList::get_RIGHT_STICK_Y() const { return getYAxis(G::RIGHT_ANALOG_STICK); }
double PxGamepadAnalogValueList::get_RIGHT_TRIGGER() const { return getAxis(G::RIGHT_TRIGGER); }

PxGamepadAnalogValueList::PxGamepadAnalogValueList(PxGamepad* gamepad) : gamepad(gamepad) {}

PxGamepad* PxGamepadAnalogValueList::get_gamepad() const { return gamepad.get(); }

PX_REGISTER(PxGamepadAnalogValueList, "pixie.input.gamepad.lists.PxGamepadAnalogValueList") {
    using L = PxGamepadAnalogValueList;
    r.property("gamepad", &L::get_gamepad);
    r.method("getAxis", &L::getAxis);
    r.method("getXAxis", &L::getXAxis);
    r.method("getYAxis", &L::getYAxis);
    r.property("LEFT_STICK_X", &L::get_LEFT_STICK_X);
    r.property("LEFT_STICK_Y", &L::get_LEFT_STICK_Y);
    r.property("LEFT_TRIGGER", &L::get_LEFT_TRIGGER);
    r.property("POINTER_X", &L::get_POINTER_X);
    r.property("POINTER_Y", &L::get_POINTER_Y);
    r.property("RIGHT_STICK_X", &L::get_RIGHT_STICK_X);
    r.property("RIGHT_STICK_Y", &L::get_RIGHT_STICK_Y);
    r.property("RIGHT_TRIGGER", &L::get_RIGHT_TRIGGER);
    r.constructor<PxGamepad*>({rt::Dynamic()});
}
