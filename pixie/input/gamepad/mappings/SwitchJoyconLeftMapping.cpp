/*
 * Describes a single left joy-con through one table of pairs, which getID reads by raw number and
 * getRawID by identifier, with a second table for the menu labels.
 */
#include "pixie/input/gamepad/mappings/SwitchJoyconLeftMapping.h"

#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/id/SwitchJoyconLeftID.h"

namespace {

using G = PxGamepadInputID;

// The four direction buttons serve as the face buttons, so A gives DOWN and Y gives UP, and there
// are no d-pad pairs.
constexpr PxGamepadMapping::Entry kInputs[] = {
    {G::A, SwitchJoyconLeftID::DOWN},
    {G::B, SwitchJoyconLeftID::RIGHT},
    {G::X, SwitchJoyconLeftID::LEFT},
    {G::Y, SwitchJoyconLeftID::UP},
    {G::LEFT_SHOULDER, SwitchJoyconLeftID::SL},
    {G::RIGHT_SHOULDER, SwitchJoyconLeftID::SR},
    {G::START, SwitchJoyconLeftID::MINUS},
    {G::LEFT_STICK_CLICK, SwitchJoyconLeftID::LEFT_STICK_CLICK},
    {G::LEFT_TRIGGER, SwitchJoyconLeftID::ZL},
    {G::EXTRA_0, SwitchJoyconLeftID::L},
};

// LEFT_STICK_CLICK has no entry, so labelFrom falls back to the base label for it.
constexpr PxGamepadMapping::Label kLabels[] = {
    {G::A, "down"}, {G::B, "right"}, {G::X, "left"}, {G::Y, "up"}, {G::LEFT_SHOULDER, "sl"},
    {G::RIGHT_SHOULDER, "sr"}, {G::START, "minus"}, {G::LEFT_TRIGGER, "zl"}, {G::EXTRA_0, "l"},
};

} // namespace

void SwitchJoyconLeftMapping::initValues() {
    supportsMotion = true;
    leftStick = SwitchJoyconLeftID::LEFT_ANALOG_STICK();
}

int32_t SwitchJoyconLeftMapping::getID(int32_t rawID) const { return idFrom(kInputs, rawID); }

// With no right stick to search, the identifiers 38 to 41 answer -1.
int32_t SwitchJoyconLeftMapping::getRawID(int32_t id) const {
    return rawFrom(kInputs, id, SwitchJoyconLeftID::LEFT_ANALOG_STICK().get(), nullptr);
}

std::optional<std::string> SwitchJoyconLeftMapping::getInputLabel(int32_t id) const { return labelFrom(kLabels, id); }

PX_REGISTER(SwitchJoyconLeftMapping, "pixie.input.gamepad.mappings.SwitchJoyconLeftMapping") {
    r.constructor<std::optional<PxGamepadAttachment>>({rt::Dynamic()});
}
