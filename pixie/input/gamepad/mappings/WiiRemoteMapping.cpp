/*
 * Translates a Wii remote with three sets of tables, one for each attachment. The current
 * attachment picks the set on every call of getID, getRawID and getInputLabel, so one raw number
 * can mean different inputs before and after a change. set_attachment is the step that switches,
 * since it also replaces the sticks. The methods named after an attachment use that attachment's
 * table whatever the current one is.
 */
#include "pixie/input/gamepad/mappings/WiiRemoteMapping.h"

#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/id/WiiRemoteID.h"

namespace {

using G = PxGamepadInputID;
using M = WiiRemoteMapping;
using W = WiiRemoteID;

// The tilt pairs carry false, so getRawID finds their axes but getID skips them.
constexpr PxGamepadMapping::Entry kRemote[] = {
    {G::A, W::REMOTE_A}, {G::B, W::REMOTE_B}, {G::X, W::REMOTE_ONE}, {G::Y, W::REMOTE_TWO},
    {G::BACK, W::REMOTE_MINUS}, {G::START, W::REMOTE_PLUS}, {G::GUIDE, W::REMOTE_HOME},
    {G::DPAD_UP, W::REMOTE_DPAD_UP}, {G::DPAD_DOWN, W::REMOTE_DPAD_DOWN},
    {G::DPAD_LEFT, W::REMOTE_DPAD_LEFT}, {G::DPAD_RIGHT, W::REMOTE_DPAD_RIGHT},
    {G::TILT_PITCH, W::REMOTE_TILT_PITCH, false}, {G::TILT_ROLL, W::REMOTE_TILT_ROLL, false},
};

// The nunchuck's own buttons, C and Z, become the left shoulder and the left trigger; the rest
// repeats the remote's layout with this attachment's raw numbers.
constexpr PxGamepadMapping::Entry kNunchuk[] = {
    {G::A, W::NUNCHUK_A}, {G::B, W::NUNCHUK_B}, {G::X, W::NUNCHUK_ONE}, {G::Y, W::NUNCHUK_TWO},
    {G::LEFT_SHOULDER, W::NUNCHUK_C}, {G::BACK, W::NUNCHUK_MINUS}, {G::START, W::NUNCHUK_PLUS},
    {G::GUIDE, W::NUNCHUK_HOME}, {G::DPAD_UP, W::NUNCHUK_DPAD_UP}, {G::DPAD_DOWN, W::NUNCHUK_DPAD_DOWN},
    {G::DPAD_LEFT, W::NUNCHUK_DPAD_LEFT}, {G::DPAD_RIGHT, W::NUNCHUK_DPAD_RIGHT}, {G::LEFT_TRIGGER, W::NUNCHUK_Z},
    {G::TILT_PITCH, W::NUNCHUK_TILT_PITCH, false}, {G::TILT_ROLL, W::NUNCHUK_TILT_ROLL, false},
};

// The face buttons are crossed, so A gives CLASSIC_B. ZL and ZR are the shoulders, while L and R
// are the triggers. There are no tilt pairs.
constexpr PxGamepadMapping::Entry kClassic[] = {
    {G::A, W::CLASSIC_B}, {G::B, W::CLASSIC_A}, {G::X, W::CLASSIC_Y}, {G::Y, W::CLASSIC_X},
    {G::LEFT_SHOULDER, W::CLASSIC_ZL}, {G::RIGHT_SHOULDER, W::CLASSIC_ZR}, {G::BACK, W::CLASSIC_SELECT},
    {G::START, W::CLASSIC_START}, {G::GUIDE, W::CLASSIC_HOME}, {G::DPAD_UP, W::CLASSIC_DPAD_UP},
    {G::DPAD_DOWN, W::CLASSIC_DPAD_DOWN}, {G::DPAD_LEFT, W::CLASSIC_DPAD_LEFT}, {G::DPAD_RIGHT, W::CLASSIC_DPAD_RIGHT},
    {G::LEFT_TRIGGER, W::CLASSIC_L}, {G::RIGHT_TRIGGER, W::CLASSIC_R}, {G::EXTRA_0, W::CLASSIC_ONE},
    {G::EXTRA_1, W::CLASSIC_TWO},
};

// These three are looked up before the tables of each attachment, so an entry for BACK, START or
// GUIDE in one of those would have no effect. With a classic controller BACK is therefore still
// "minus".
constexpr PxGamepadMapping::Label kCommonLabels[] = {{G::BACK, "minus"}, {G::START, "plus"}, {G::GUIDE, "home"}};
constexpr PxGamepadMapping::Label kRemoteLabels[] = {{G::X, "1"}, {G::Y, "2"}};
constexpr PxGamepadMapping::Label kNunchukLabels[] = {
    {G::X, "1"}, {G::Y, "2"}, {G::LEFT_SHOULDER, "c"}, {G::LEFT_TRIGGER, "z"}};
constexpr PxGamepadMapping::Label kClassicLabels[] = {
    {G::A, "b"}, {G::B, "a"}, {G::X, "y"}, {G::Y, "x"}, {G::LEFT_SHOULDER, "zl"}, {G::RIGHT_SHOULDER, "zr"},
    {G::LEFT_TRIGGER, "l"}, {G::RIGHT_TRIGGER, "r"}, {G::EXTRA_0, "1"}, {G::EXTRA_1, "2"},
};

// The sticks are given as functions rather than as objects, which lets the layout be a
// compile-time constant; a stick is fetched only when the layout is used.
constexpr PxGamepadMapping::WiiLayout kLayout{kRemote, kNunchuk, kClassic, &W::REMOTE_DPAD, &W::LEFT_ANALOG_STICK,
                                              &W::RIGHT_ANALOG_STICK};

} // namespace

// The sticks are not set here because they depend on the attachment; set_attachment chooses them.
void WiiRemoteMapping::initValues() { supportsMotion = true; }

// NONE stands for the remote alone: any value but the nunchuck and the classic controller reads
// the remote's table.
int32_t WiiRemoteMapping::getIDDefault(int32_t rawID) const {
    return wiiID(kLayout, PxGamepadAttachment::NONE, rawID);
}
int32_t WiiRemoteMapping::getIDNunchuk(int32_t rawID) const {
    return wiiID(kLayout, PxGamepadAttachment::WII_NUNCHUCK, rawID);
}
int32_t WiiRemoteMapping::getIDClassicController(int32_t rawID) const {
    return wiiID(kLayout, PxGamepadAttachment::WII_CLASSIC_CONTROLLER, rawID);
}

// The raw lookups go through a static helper, so their answer depends on the identifier and the
// named attachment alone.
int32_t WiiRemoteMapping::getRawDefault(int32_t id) const {
    return wiiRawID(kLayout, PxGamepadAttachment::NONE, id);
}
int32_t WiiRemoteMapping::getRawNunchuk(int32_t id) const {
    return wiiRawID(kLayout, PxGamepadAttachment::WII_NUNCHUCK, id);
}
int32_t WiiRemoteMapping::getRawClassicController(int32_t id) const {
    return wiiRawID(kLayout, PxGamepadAttachment::WII_CLASSIC_CONTROLLER, id);
}

int32_t WiiRemoteMapping::getID(int32_t rawID) const { return wiiID(kLayout, attachment, rawID); }
int32_t WiiRemoteMapping::getRawID(int32_t id) const { return wiiRawID(kLayout, attachment, id); }

// The same single axis is flipped under every attachment.
bool WiiRemoteMapping::isAxisFlipped(int32_t axisID) const { return axisID == W::REMOTE_NULL_AXIS; }

// The argument is compared with raw axis numbers, not with the identifiers TILT_PITCH and
// TILT_ROLL.
bool WiiRemoteMapping::isAxisForMotion(int32_t id) const {
    if (attachment == PxGamepadAttachment::WII_CLASSIC_CONTROLLER) return false;
    return id == W::REMOTE_TILT_PITCH || id == W::REMOTE_TILT_ROLL;
}

// Assigning the attachment field directly would switch the tables but leave the former sticks in
// place.
PxGamepadAttachment WiiRemoteMapping::set_attachment(PxGamepadAttachment value) {
    return setWiiAttachment(kLayout, value);
}

// The base label is given only for an input the current attachment has; otherwise the answer is
// null.
std::optional<std::string> WiiRemoteMapping::getInputLabel(int32_t id) const {
    std::optional<std::string> own = getWiiInputLabel(id, attachment);
    return own ? own : mappedBaseLabel(id);
}

std::optional<std::string> WiiRemoteMapping::getLabelDefault(int32_t id) { return findLabel(kRemoteLabels, id); }
std::optional<std::string> WiiRemoteMapping::getLabelNunchuk(int32_t id) { return findLabel(kNunchukLabels, id); }
std::optional<std::string> WiiRemoteMapping::getLabelClassicController(int32_t id) {
    return findLabel(kClassicLabels, id);
}

// Being static, this works from the given attachment and not from a mapping's own. byAttachment
// picks one of three function pointers, which is then called with the identifier: X gives "1" for
// the remote and "y" for a classic controller.
std::optional<std::string> WiiRemoteMapping::getWiiInputLabel(int32_t id, PxGamepadAttachment attachment) {
    if (std::optional<std::string> common = findLabel(kCommonLabels, id)) return common;
    return byAttachment(attachment, &getLabelDefault, &getLabelNunchuk, &getLabelClassicController)(id);
}

PX_REGISTER(WiiRemoteMapping, "pixie.input.gamepad.mappings.WiiRemoteMapping") {
    r.method("getIDDefault", &M::getIDDefault);
    r.method("getIDNunchuk", &M::getIDNunchuk);
    r.method("getIDClassicController", &M::getIDClassicController);
    r.method("getRawDefault", &M::getRawDefault);
    r.method("getRawNunchuk", &M::getRawNunchuk);
    r.method("getRawClassicController", &M::getRawClassicController);
    r.staticMethod("getWiiInputLabel", &M::getWiiInputLabel);
    r.staticMethod("getLabelDefault", &M::getLabelDefault);
    r.staticMethod("getLabelNunchuk", &M::getLabelNunchuk);
    r.staticMethod("getLabelClassicController", &M::getLabelClassicController);
    r.constructor<std::optional<PxGamepadAttachment>>({rt::Dynamic()});
}
