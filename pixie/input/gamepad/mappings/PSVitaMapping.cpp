/*
 * Translates PS Vita raw numbers through one table and two sticks, and marks the axes to flip. An
 * input without a row, such as GUIDE, gets -1 from getRawID.
 */
#include "pixie/input/gamepad/mappings/PSVitaMapping.h"

#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/id/PSVitaID.h"

namespace {

using G = PxGamepadInputID;

constexpr PxGamepadMapping::Entry kInputs[] = {
    {G::A, PSVitaID::X},
    {G::B, PSVitaID::CIRCLE},
    {G::X, PSVitaID::SQUARE},
    {G::Y, PSVitaID::TRIANGLE},
    {G::LEFT_SHOULDER, PSVitaID::L},
    {G::RIGHT_SHOULDER, PSVitaID::R},
    {G::BACK, PSVitaID::SELECT},
    {G::START, PSVitaID::START},
    {G::DPAD_UP, PSVitaID::DPAD_UP},
    {G::DPAD_DOWN, PSVitaID::DPAD_DOWN},
    {G::DPAD_LEFT, PSVitaID::DPAD_LEFT},
    {G::DPAD_RIGHT, PSVitaID::DPAD_RIGHT},
};

// This table is searched before the raw number is checked, so LEFT_TRIGGER is labelled "l2"
// although kInputs has no row for it. START is not listed here and falls back to "start".
constexpr PxGamepadMapping::Label kLabels[] = {
    {G::A, "x"}, {G::B, "circle"}, {G::X, "square"}, {G::Y, "triangle"}, {G::LEFT_SHOULDER, "l1"},
    {G::RIGHT_SHOULDER, "r1"}, {G::BACK, "select"}, {G::LEFT_TRIGGER, "l2"}, {G::RIGHT_TRIGGER, "r2"},
};

} // namespace

void PSVitaMapping::initValues() {
    leftStick = PSVitaID::LEFT_ANALOG_STICK();
    rightStick = PSVitaID::RIGHT_ANALOG_STICK();
}

int32_t PSVitaMapping::getID(int32_t rawID) const { return idFrom(kInputs, rawID); }

int32_t PSVitaMapping::getRawID(int32_t id) const {
    return rawFrom(kInputs, id, PSVitaID::LEFT_ANALOG_STICK().get(), PSVitaID::RIGHT_ANALOG_STICK().get());
}

std::optional<std::string> PSVitaMapping::getInputLabel(int32_t id) const { return labelFrom(kLabels, id); }

// Compares with the y axis numbers from PSVitaID, not with the leftStick and rightStick fields; an
// axis with another number gives false.
bool PSVitaMapping::isAxisFlipped(int32_t axisID) const {
    return axisID == PSVitaID::LEFT_ANALOG_STICK()->y || axisID == PSVitaID::RIGHT_ANALOG_STICK()->y;
}

PX_REGISTER(PSVitaMapping, "pixie.input.gamepad.mappings.PSVitaMapping") {
    r.constructor<std::optional<PxGamepadAttachment>>({rt::Dynamic()});
}
