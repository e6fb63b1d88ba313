/*
 * Translates MFi raw numbers with one table and two sticks. It has no labels of its own, so
 * getInputLabel stays the base's and A reads "a".
 */
#include "pixie/input/gamepad/mappings/MFiMapping.h"

#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/id/MFiID.h"

namespace {

using G = PxGamepadInputID;

// The false on the triggers makes idFrom() pass over them: getRawID(LEFT_TRIGGER) gives
// MFiID::LEFT_TRIGGER, but this row does not turn that number back into LEFT_TRIGGER.
constexpr PxGamepadMapping::Entry kInputs[] = {
    {G::A, MFiID::A},
    {G::B, MFiID::B},
    {G::X, MFiID::X},
    {G::Y, MFiID::Y},
    {G::LEFT_SHOULDER, MFiID::LB},
    {G::RIGHT_SHOULDER, MFiID::RB},
    {G::BACK, MFiID::BACK},
    {G::START, MFiID::START},
    {G::LEFT_STICK_CLICK, MFiID::LEFT_STICK_CLICK},
    {G::RIGHT_STICK_CLICK, MFiID::RIGHT_STICK_CLICK},
    {G::GUIDE, MFiID::GUIDE},
    {G::DPAD_UP, MFiID::DPAD_UP},
    {G::DPAD_DOWN, MFiID::DPAD_DOWN},
    {G::DPAD_LEFT, MFiID::DPAD_LEFT},
    {G::DPAD_RIGHT, MFiID::DPAD_RIGHT},
    {G::LEFT_TRIGGER, MFiID::LEFT_TRIGGER, false},
    {G::RIGHT_TRIGGER, MFiID::RIGHT_TRIGGER, false},
};

} // namespace

void MFiMapping::initValues() {
    leftStick = MFiID::LEFT_ANALOG_STICK();
    rightStick = MFiID::RIGHT_ANALOG_STICK();
}

int32_t MFiMapping::getID(int32_t rawID) const { return idFrom(kInputs, rawID); }

// The sticks come from MFiID, not from leftStick and rightStick, so replacing those fields changes
// getID alone.
int32_t MFiMapping::getRawID(int32_t id) const {
    return rawFrom(kInputs, id, MFiID::LEFT_ANALOG_STICK().get(), MFiID::RIGHT_ANALOG_STICK().get());
}

PX_REGISTER(MFiMapping, "pixie.input.gamepad.mappings.MFiMapping") {
    r.constructor<std::optional<PxGamepadAttachment>>({rt::Dynamic()});
}
