/*
 * Keeps three tables, one for the bare remote and one for each attachment, and picks among them by
 * the attachment in force. getID and getRawID pass it to the base's wiiID and wiiRawID; the
 * Default, Nunchuk and ClassicController variants pass a fixed one. set_attachment also chooses
 * the sticks, so the attachment has to change through it and not by writing the field.
 */
#include "pixie/input/gamepad/mappings/MayflashWiiRemoteMapping.h"

#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/id/MayflashWiiRemoteID.h"
#include "pixie/input/gamepad/mappings/WiiRemoteMapping.h"

namespace {

using G = PxGamepadInputID;
using M = MayflashWiiRemoteMapping;
using W = MayflashWiiRemoteID;

// The bare remote has no shoulders or triggers, so getRawID gives -1 for them until an attachment
// brings a table that has them.
constexpr PxGamepadMapping::Entry kRemote[] = {
    {G::A, W::REMOTE_A}, {G::B, W::REMOTE_B}, {G::X, W::REMOTE_ONE}, {G::Y, W::REMOTE_TWO},
    {G::BACK, W::REMOTE_MINUS}, {G::START, W::REMOTE_PLUS}, {G::GUIDE, W::REMOTE_HOME},
    {G::DPAD_UP, W::REMOTE_DPAD_UP}, {G::DPAD_DOWN, W::REMOTE_DPAD_DOWN},
    {G::DPAD_LEFT, W::REMOTE_DPAD_LEFT}, {G::DPAD_RIGHT, W::REMOTE_DPAD_RIGHT},
};

// The pointer rows are marked false: POINTER_X finds its raw axis, but the row does not turn that
// number back into POINTER_X.
constexpr PxGamepadMapping::Entry kNunchuk[] = {
    {G::A, W::NUNCHUK_A}, {G::B, W::NUNCHUK_B}, {G::X, W::NUNCHUK_ONE}, {G::Y, W::NUNCHUK_TWO},
    {G::LEFT_SHOULDER, W::NUNCHUK_C}, {G::BACK, W::NUNCHUK_MINUS}, {G::START, W::NUNCHUK_PLUS},
    {G::GUIDE, W::NUNCHUK_HOME}, {G::DPAD_UP, W::NUNCHUK_DPAD_UP}, {G::DPAD_DOWN, W::NUNCHUK_DPAD_DOWN},
    {G::DPAD_LEFT, W::NUNCHUK_DPAD_LEFT}, {G::DPAD_RIGHT, W::NUNCHUK_DPAD_RIGHT}, {G::LEFT_TRIGGER, W::NUNCHUK_Z},
    {G::POINTER_X, W::NUNCHUK_POINTER_X, false}, {G::POINTER_Y, W::NUNCHUK_POINTER_Y, false},
};

// The face buttons are crossed: CLASSIC_B answers as A and CLASSIC_A as B, and X and Y swap
// likewise. ZL and ZR are the shoulders, L and R the triggers.
constexpr PxGamepadMapping::Entry kClassic[] = {
    {G::A, W::CLASSIC_B}, {G::B, W::CLASSIC_A}, {G::X, W::CLASSIC_Y}, {G::Y, W::CLASSIC_X},
    {G::LEFT_SHOULDER, W::CLASSIC_ZL}, {G::RIGHT_SHOULDER, W::CLASSIC_ZR}, {G::BACK, W::CLASSIC_SELECT},
    {G::START, W::CLASSIC_START}, {G::GUIDE, W::CLASSIC_HOME}, {G::DPAD_UP, W::CLASSIC_DPAD_UP},
    {G::DPAD_DOWN, W::CLASSIC_DPAD_DOWN}, {G::DPAD_LEFT, W::CLASSIC_DPAD_LEFT}, {G::DPAD_RIGHT, W::CLASSIC_DPAD_RIGHT},
    {G::LEFT_TRIGGER, W::CLASSIC_L}, {G::RIGHT_TRIGGER, W::CLASSIC_R},
};

// The sticks are given as function addresses, called when needed, so the layout itself can be
// constexpr.
constexpr PxGamepadMapping::WiiLayout kLayout{kRemote, kNunchuk, kClassic, &W::REMOTE_DPAD, &W::LEFT_ANALOG_STICK,
                                              &W::RIGHT_ANALOG_STICK};

} // namespace

// The sticks are not set here, since they depend on the attachment: init() runs this after
// set_attachment, so setting them here would overwrite that choice.
void MayflashWiiRemoteMapping::initValues() { supportsPointer = true; }

int32_t MayflashWiiRemoteMapping::getIDDefault(int32_t rawID) const {
    return wiiID(kLayout, PxGamepadAttachment::NONE, rawID);
}
int32_t MayflashWiiRemoteMapping::getIDNunchuk(int32_t rawID) const {
    return wiiID(kLayout, PxGamepadAttachment::WII_NUNCHUCK, rawID);
}
// Besides its table this compares the sticks that the last set_attachment chose, because wiiID
// reads them from the mapping.
int32_t MayflashWiiRemoteMapping::getIDClassicController(int32_t rawID) const {
    return wiiID(kLayout, PxGamepadAttachment::WII_CLASSIC_CONTROLLER, rawID);
}

// In this direction the sticks come from kLayout, so the three getRaw variants do not depend on
// the current attachment.
int32_t MayflashWiiRemoteMapping::getRawDefault(int32_t id) const {
    return wiiRawID(kLayout, PxGamepadAttachment::NONE, id);
}
int32_t MayflashWiiRemoteMapping::getRawNunchuk(int32_t id) const {
    return wiiRawID(kLayout, PxGamepadAttachment::WII_NUNCHUCK, id);
}
int32_t MayflashWiiRemoteMapping::getRawClassicController(int32_t id) const {
    return wiiRawID(kLayout, PxGamepadAttachment::WII_CLASSIC_CONTROLLER, id);
}

int32_t MayflashWiiRemoteMapping::getID(int32_t rawID) const { return wiiID(kLayout, attachment, rawID); }
int32_t MayflashWiiRemoteMapping::getRawID(int32_t id) const { return wiiRawID(kLayout, attachment, id); }

PxGamepadAttachment MayflashWiiRemoteMapping::set_attachment(PxGamepadAttachment value) {
    return setWiiAttachment(kLayout, value);
}

// The Wii label for the current attachment wins. mappedBaseLabel() is asked only when there is
// none, and it follows the attachment too, through getRawID.
std::optional<std::string> MayflashWiiRemoteMapping::getInputLabel(int32_t id) const {
    std::optional<std::string> own = WiiRemoteMapping::getWiiInputLabel(id, attachment);
    return own ? own : mappedBaseLabel(id);
}

PX_REGISTER(MayflashWiiRemoteMapping, "pixie.input.gamepad.mappings.MayflashWiiRemoteMapping") {
    r.method("getIDDefault", &M::getIDDefault);
    r.method("getIDNunchuk", &M::getIDNunchuk);
    r.method("getIDClassicController", &M::getIDClassicController);
    r.method("getRawDefault", &M::getRawDefault);
    r.method("getRawNunchuk", &M::getRawNunchuk);
    r.method("getRawClassicController", &M::getRawClassicController);
    r.constructor<std::optional<PxGamepadAttachment>>({rt::Dynamic()});
}
