/*
 * Describes a single right joy-con through one table of pairs that serves both directions, with
 * the stick's directions as the fallback and a second table for the menu labels.
 */
#include "pixie/input/gamepad/mappings/SwitchJoyconRightMapping.h"

#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/id/SwitchJoyconRightID.h"

namespace {

using G = PxGamepadInputID;

// B and X are crossed: B gives the button X and X gives the button B, while A and Y keep their
// names. The stick's click is the left one, to agree with initValues, which fills leftStick.
constexpr PxGamepadMapping::Entry kInputs[] = {
    {G::A, SwitchJoyconRightID::A},
    {G::B, SwitchJoyconRightID::X},
    {G::X, SwitchJoyconRightID::B},
    {G::Y, SwitchJoyconRightID::Y},
    {G::LEFT_SHOULDER, SwitchJoyconRightID::SL},
    {G::RIGHT_SHOULDER, SwitchJoyconRightID::SR},
    {G::START, SwitchJoyconRightID::PLUS},
    {G::LEFT_STICK_CLICK, SwitchJoyconRightID::LEFT_STICK_CLICK},
    {G::GUIDE, SwitchJoyconRightID::HOME},
    {G::RIGHT_TRIGGER, SwitchJoyconRightID::ZR},
    {G::EXTRA_0, SwitchJoyconRightID::R},
};

// Labels name the joy-con's own button, not the identifier: B is shown as "x".
constexpr PxGamepadMapping::Label kLabels[] = {
    {G::A, "a"}, {G::B, "x"}, {G::X, "b"}, {G::Y, "y"}, {G::LEFT_SHOULDER, "sl"}, {G::RIGHT_SHOULDER, "sr"},
    {G::START, "plus"}, {G::GUIDE, "home"}, {G::RIGHT_TRIGGER, "zr"}, {G::EXTRA_0, "r"},
};

} // namespace

void SwitchJoyconRightMapping::initValues() {
    supportsMotion = true;
    leftStick = SwitchJoyconRightID::LEFT_ANALOG_STICK();
}

int32_t SwitchJoyconRightMapping::getID(int32_t rawID) const { return idFrom(kInputs, rawID); }

// The null right stick leaves 38 to 41 at -1.
int32_t SwitchJoyconRightMapping::getRawID(int32_t id) const {
    return rawFrom(kInputs, id, SwitchJoyconRightID::LEFT_ANALOG_STICK().get(), nullptr);
}

std::optional<std::string> SwitchJoyconRightMapping::getInputLabel(int32_t id) const { return labelFrom(kLabels, id); }

PX_REGISTER(SwitchJoyconRightMapping, "pixie.input.gamepad.mappings.SwitchJoyconRightMapping") {
    r.constructor<std::optional<PxGamepadAttachment>>({rt::Dynamic()});
}
