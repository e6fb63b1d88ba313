/*
 * Translates OUYA raw numbers through one table and the two sticks that init() sets by way of
 * initValues(). Labels come from a short table first and then from the shared ones.
 */
#include "pixie/input/gamepad/mappings/OUYAMapping.h"

#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/id/OUYAID.h"

namespace {

using G = PxGamepadInputID;

// The names do not line up: OUYAID::O is A and OUYAID::A is B. BACK and START have no row, so
// getRawID gives -1 for them and they have no label.
constexpr PxGamepadMapping::Entry kInputs[] = {
    {G::A, OUYAID::O},
    {G::B, OUYAID::A},
    {G::X, OUYAID::U},
    {G::Y, OUYAID::Y},
    {G::LEFT_SHOULDER, OUYAID::LB},
    {G::RIGHT_SHOULDER, OUYAID::RB},
    {G::LEFT_STICK_CLICK, OUYAID::LEFT_STICK_CLICK},
    {G::RIGHT_STICK_CLICK, OUYAID::RIGHT_STICK_CLICK},
    {G::GUIDE, OUYAID::HOME},
    {G::DPAD_UP, OUYAID::DPAD_UP},
    {G::DPAD_DOWN, OUYAID::DPAD_DOWN},
    {G::DPAD_LEFT, OUYAID::DPAD_LEFT},
    {G::DPAD_RIGHT, OUYAID::DPAD_RIGHT},
    {G::LEFT_TRIGGER, OUYAID::LEFT_TRIGGER},
    {G::RIGHT_TRIGGER, OUYAID::RIGHT_TRIGGER},
};

// An input without a row falls back: LEFT_SHOULDER has a raw number, so it reads "lb".
constexpr PxGamepadMapping::Label kLabels[] = {
    {G::A, "o"}, {G::B, "a"}, {G::X, "u"}, {G::Y, "y"}, {G::GUIDE, "home"},
};

} // namespace

void OUYAMapping::initValues() {
    leftStick = OUYAID::LEFT_ANALOG_STICK();
    rightStick = OUYAID::RIGHT_ANALOG_STICK();
}

int32_t OUYAMapping::getID(int32_t rawID) const { return idFrom(kInputs, rawID); }

int32_t OUYAMapping::getRawID(int32_t id) const {
    return rawFrom(kInputs, id, OUYAID::LEFT_ANALOG_STICK().get(), OUYAID::RIGHT_ANALOG_STICK().get());
}

std::optional<std::string> OUYAMapping::getInputLabel(int32_t id) const { return labelFrom(kLabels, id); }

PX_REGISTER(OUYAMapping, "pixie.input.gamepad.mappings.OUYAMapping") {
    r.constructor<std::optional<PxGamepadAttachment>>({rt::Dynamic()});
}
