/*
 * Translates a pad with two sticks, a d-pad and motion. One table of pairs answers both getID and
 * getRawID, and what it lacks is looked for among the directions of the two sticks. getID uses the
 * sticks that initValues stored in the mapping, while getRawID takes them from SwitchProID.
 */
#include "pixie/input/gamepad/mappings/SwitchProMapping.h"

#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/id/SwitchProID.h"

namespace {

using G = PxGamepadInputID;

// A and B are crossed, and so are X and Y. The label table below has to be crossed the same way,
// or menus would name the wrong button: A gives SwitchProID::B here and "b" there.
constexpr PxGamepadMapping::Entry kInputs[] = {
    {G::A, SwitchProID::B},
    {G::B, SwitchProID::A},
    {G::X, SwitchProID::Y},
    {G::Y, SwitchProID::X},
    {G::LEFT_SHOULDER, SwitchProID::L},
    {G::RIGHT_SHOULDER, SwitchProID::R},
    {G::BACK, SwitchProID::MINUS},
    {G::START, SwitchProID::PLUS},
    {G::LEFT_STICK_CLICK, SwitchProID::LEFT_STICK_CLICK},
    {G::RIGHT_STICK_CLICK, SwitchProID::RIGHT_STICK_CLICK},
    {G::GUIDE, SwitchProID::HOME},
    {G::DPAD_UP, SwitchProID::DPAD_UP},
    {G::DPAD_DOWN, SwitchProID::DPAD_DOWN},
    {G::DPAD_LEFT, SwitchProID::DPAD_LEFT},
    {G::DPAD_RIGHT, SwitchProID::DPAD_RIGHT},
    {G::LEFT_TRIGGER, SwitchProID::ZL},
    {G::RIGHT_TRIGGER, SwitchProID::ZR},
    {G::EXTRA_0, SwitchProID::CAPTURE},
};

// The d-pad and the stick clicks are left out and get the base labels.
constexpr PxGamepadMapping::Label kLabels[] = {
    {G::A, "b"}, {G::B, "a"}, {G::X, "y"}, {G::Y, "x"}, {G::LEFT_SHOULDER, "l"}, {G::RIGHT_SHOULDER, "r"},
    {G::BACK, "minus"}, {G::START, "plus"}, {G::GUIDE, "home"}, {G::LEFT_TRIGGER, "zl"}, {G::RIGHT_TRIGGER, "zr"},
    {G::EXTRA_0, "capture"},
};

} // namespace

void SwitchProMapping::initValues() {
    supportsMotion = true;
    leftStick = SwitchProID::LEFT_ANALOG_STICK();
    rightStick = SwitchProID::RIGHT_ANALOG_STICK();
}

int32_t SwitchProMapping::getID(int32_t rawID) const { return idFrom(kInputs, rawID); }

int32_t SwitchProMapping::getRawID(int32_t id) const {
    return rawFrom(kInputs, id, SwitchProID::LEFT_ANALOG_STICK().get(), SwitchProID::RIGHT_ANALOG_STICK().get());
}

std::optional<std::string> SwitchProMapping::getInputLabel(int32_t id) const { return labelFrom(kLabels, id); }

PX_REGISTER(SwitchProMapping, "pixie.input.gamepad.mappings.SwitchProMapping") {
    r.constructor<std::optional<PxGamepadAttachment>>({rt::Dynamic()});
}
