/*
 * Translates an XInput pad with two sticks through a single table read in both directions, and
 * leaves labels, motion and axis flips to the base class.
 */
#include "pixie/input/gamepad/mappings/XInputMapping.h"

#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/id/XInputID.h"

namespace {

using G = PxGamepadInputID;

// The table is searched before the fallback of -1 applies, which is how getID(-1) can find GUIDE.
// In the other direction a -1 from getRawID does not tell GUIDE from an identifier the pad lacks.
constexpr PxGamepadMapping::Entry kInputs[] = {
    {G::A, XInputID::A},
    {G::B, XInputID::B},
    {G::X, XInputID::X},
    {G::Y, XInputID::Y},
    {G::LEFT_SHOULDER, XInputID::LB},
    {G::RIGHT_SHOULDER, XInputID::RB},
    {G::BACK, XInputID::BACK},
    {G::START, XInputID::START},
    {G::LEFT_STICK_CLICK, XInputID::LEFT_STICK_CLICK},
    {G::RIGHT_STICK_CLICK, XInputID::RIGHT_STICK_CLICK},
    {G::GUIDE, XInputID::GUIDE},
    {G::DPAD_UP, XInputID::DPAD_UP},
    {G::DPAD_DOWN, XInputID::DPAD_DOWN},
    {G::DPAD_LEFT, XInputID::DPAD_LEFT},
    {G::DPAD_RIGHT, XInputID::DPAD_RIGHT},
    {G::LEFT_TRIGGER, XInputID::LEFT_TRIGGER},
    {G::RIGHT_TRIGGER, XInputID::RIGHT_TRIGGER},
};

} // namespace

// supportsMotion and supportsPointer keep their default of false.
void XInputMapping::initValues() {
    leftStick = XInputID::LEFT_ANALOG_STICK();
    rightStick = XInputID::RIGHT_ANALOG_STICK();
}

int32_t XInputMapping::getID(int32_t rawID) const { return idFrom(kInputs, rawID); }

// Identifiers 34 to 37 are looked for in the left stick and 38 to 41 in the right.
int32_t XInputMapping::getRawID(int32_t id) const {
    return rawFrom(kInputs, id, XInputID::LEFT_ANALOG_STICK().get(), XInputID::RIGHT_ANALOG_STICK().get());
}

PX_REGISTER(XInputMapping, "pixie.input.gamepad.mappings.XInputMapping") {
    r.constructor<std::optional<PxGamepadAttachment>>({rt::Dynamic()});
}
