/*
 * Translates PS4 raw numbers through one table and two sticks, and declares the motion and pointer
 * support that PxGamepadMotionValueList and PxGamepadPointerValueList test before they read an
 * axis.
 */
#include "pixie/input/gamepad/mappings/PS4Mapping.h"

#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/id/PS4ID.h"

namespace {

using G = PxGamepadInputID;

// L2 and R2 are marked false, so LEFT_TRIGGER gives PS4ID::L2, but idFrom() skips that row on the
// way back.
constexpr PxGamepadMapping::Entry kInputs[] = {
    {G::A, PS4ID::X},
    {G::B, PS4ID::CIRCLE},
    {G::X, PS4ID::SQUARE},
    {G::Y, PS4ID::TRIANGLE},
    {G::LEFT_SHOULDER, PS4ID::L1},
    {G::RIGHT_SHOULDER, PS4ID::R1},
    {G::BACK, PS4ID::SHARE},
    {G::START, PS4ID::OPTIONS},
    {G::LEFT_STICK_CLICK, PS4ID::LEFT_STICK_CLICK},
    {G::RIGHT_STICK_CLICK, PS4ID::RIGHT_STICK_CLICK},
    {G::GUIDE, PS4ID::PS},
    {G::DPAD_UP, PS4ID::DPAD_UP},
    {G::DPAD_DOWN, PS4ID::DPAD_DOWN},
    {G::DPAD_LEFT, PS4ID::DPAD_LEFT},
    {G::DPAD_RIGHT, PS4ID::DPAD_RIGHT},
    {G::LEFT_TRIGGER, PS4ID::L2, false},
    {G::RIGHT_TRIGGER, PS4ID::R2, false},
};

// The stick clicks and the d-pad have no row and take the shared labels, such as "ls-click" and
// "up".
constexpr PxGamepadMapping::Label kLabels[] = {
    {G::A, "x"}, {G::B, "circle"}, {G::X, "square"}, {G::Y, "triangle"}, {G::LEFT_SHOULDER, "l1"},
    {G::RIGHT_SHOULDER, "r1"}, {G::BACK, "share"}, {G::START, "options"}, {G::GUIDE, "ps"}, {G::LEFT_TRIGGER, "l2"},
    {G::RIGHT_TRIGGER, "r2"},
};

} // namespace

// init() clears both flags before it calls this, so a value set before init() would be lost.
void PS4Mapping::initValues() {
    supportsMotion = true;
    supportsPointer = true;
    leftStick = PS4ID::LEFT_ANALOG_STICK();
    rightStick = PS4ID::RIGHT_ANALOG_STICK();
}

int32_t PS4Mapping::getID(int32_t rawID) const { return idFrom(kInputs, rawID); }

int32_t PS4Mapping::getRawID(int32_t id) const {
    return rawFrom(kInputs, id, PS4ID::LEFT_ANALOG_STICK().get(), PS4ID::RIGHT_ANALOG_STICK().get());
}

std::optional<std::string> PS4Mapping::getInputLabel(int32_t id) const { return labelFrom(kLabels, id); }

PX_REGISTER(PS4Mapping, "pixie.input.gamepad.mappings.PS4Mapping") {
    r.constructor<std::optional<PxGamepadAttachment>>({rt::Dynamic()});
}
