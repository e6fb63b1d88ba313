/*
 * Translates between shared input identifiers and Logitech raw numbers by searching one table both
 * ways, then the sticks' direction buttons. The constructor runs init(), which ends in
 * initValues(); getID needs the sticks set there, while getRawID takes them from LogitechID.
 */
#include "pixie/input/gamepad/mappings/LogitechMapping.h"

#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/id/LogitechID.h"

namespace {

using G = PxGamepadInputID;

// The triggers are ordinary buttons here, SEVEN and EIGHT, and like the other rows they translate
// in both directions.
constexpr PxGamepadMapping::Entry kInputs[] = {
    {G::A, LogitechID::TWO},
    {G::B, LogitechID::THREE},
    {G::X, LogitechID::ONE},
    {G::Y, LogitechID::FOUR},
    {G::LEFT_SHOULDER, LogitechID::FIVE},
    {G::RIGHT_SHOULDER, LogitechID::SIX},
    {G::BACK, LogitechID::NINE},
    {G::START, LogitechID::TEN},
    {G::LEFT_STICK_CLICK, LogitechID::LEFT_STICK_CLICK},
    {G::RIGHT_STICK_CLICK, LogitechID::RIGHT_STICK_CLICK},
    {G::GUIDE, LogitechID::LOGITECH},
    {G::DPAD_UP, LogitechID::DPAD_UP},
    {G::DPAD_DOWN, LogitechID::DPAD_DOWN},
    {G::DPAD_LEFT, LogitechID::DPAD_LEFT},
    {G::DPAD_RIGHT, LogitechID::DPAD_RIGHT},
    {G::LEFT_TRIGGER, LogitechID::SEVEN},
    {G::RIGHT_TRIGGER, LogitechID::EIGHT},
};

// An input left out takes the shared label if it has a raw number: START is "10" from this table,
// DPAD_UP is "up" from baseLabel().
constexpr PxGamepadMapping::Label kLabels[] = {
    {G::A, "2"}, {G::B, "3"}, {G::X, "1"}, {G::Y, "4"}, {G::LEFT_SHOULDER, "5"}, {G::RIGHT_SHOULDER, "6"},
    {G::BACK, "9"}, {G::START, "10"}, {G::GUIDE, "logitech"}, {G::LEFT_TRIGGER, "7"}, {G::RIGHT_TRIGGER, "8"},
};

} // namespace

// idFrom() compares raw numbers with these two fields, so without them the stick directions would
// not translate back.
void LogitechMapping::initValues() {
    leftStick = LogitechID::LEFT_ANALOG_STICK();
    rightStick = LogitechID::RIGHT_ANALOG_STICK();
}

int32_t LogitechMapping::getID(int32_t rawID) const { return idFrom(kInputs, rawID); }

int32_t LogitechMapping::getRawID(int32_t id) const {
    return rawFrom(kInputs, id, LogitechID::LEFT_ANALOG_STICK().get(), LogitechID::RIGHT_ANALOG_STICK().get());
}

std::optional<std::string> LogitechMapping::getInputLabel(int32_t id) const { return labelFrom(kLabels, id); }

PX_REGISTER(LogitechMapping, "pixie.input.gamepad.mappings.LogitechMapping") {
    r.constructor<std::optional<PxGamepadAttachment>>({rt::Dynamic()});
}
