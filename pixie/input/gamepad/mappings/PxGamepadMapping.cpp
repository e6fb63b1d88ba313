/*
 * Supplies the searches that the model mappings share, and a default mapping that translates
 * nothing. A model hands its tables to rawFrom, idFrom and labelFrom; Wii-style models go through
 * wiiID and wiiRawID, which pick the table by attachment. Throughout, -1 means no input, and a
 * shared label is given only where getRawID finds a raw number. A constructor has to call init()
 * before the mapping is used.
 */
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"

#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "runtime/Callback.h"
#include "runtime/Error.h"

using G = PxGamepadInputID;

// The order matters: the defaults come first so that a model can override them, and initValues()
// comes last, so what it sets replaces what set_attachment did. Both calls are virtual and, during
// construction, reach only the class whose constructor is running, so a subclass with its own
// overrides must call init() in its own constructor.
void PxGamepadMapping::init(std::optional<PxGamepadAttachment> value) {
    attachment = PxGamepadAttachment::NONE;
    supportsMotion = false;
    supportsPointer = false;
    if (value) set_attachment(*value);
    initValues();
}

int32_t PxGamepadMapping::getID(int32_t) const { return -1; }
int32_t PxGamepadMapping::getRawID(int32_t) const { return -1; }
bool PxGamepadMapping::isAxisFlipped(int32_t) const { return false; }
bool PxGamepadMapping::isAxisForMotion(int32_t) const { return false; }

PxGamepadAttachment PxGamepadMapping::set_attachment(PxGamepadAttachment value) {
    attachment = value;
    return value;
}

// NONE makes the remote's d-pad the left stick. Only the classic controller has a right stick;
// otherwise it is cleared, so none is left over from an earlier attachment.
void PxGamepadMapping::selectSticks(PxGamepadAttachment value, const rt::Ref<PxGamepadAnalogStick>& remoteDpad,
                                    const rt::Ref<PxGamepadAnalogStick>& left,
                                    const rt::Ref<PxGamepadAnalogStick>& right) {
    leftStick = value == PxGamepadAttachment::NONE ? remoteDpad : left;
    rightStick = value == PxGamepadAttachment::WII_CLASSIC_CONTROLLER ? right : nullptr;
}

// Only the classic controller translates stick directions back; for the other two a raw number
// outside the table gives -1. A value besides the two tested counts as the bare remote.
int32_t PxGamepadMapping::wiiID(const WiiLayout& layout, PxGamepadAttachment value, int32_t rawID) const {
    if (value == PxGamepadAttachment::WII_NUNCHUCK) return idFrom(layout.nunchuk, rawID, false);
    if (value == PxGamepadAttachment::WII_CLASSIC_CONTROLLER) return idFrom(layout.classic, rawID);
    return idFrom(layout.remote, rawID, false);
}

// Unlike wiiID this takes the sticks from the layout, so the mapping's current sticks play no
// part. With a nunchuck LEFT_STICK_DIGITAL_UP gives the left stick's rawUp; on the bare remote no
// stick is passed.
int32_t PxGamepadMapping::wiiRawID(const WiiLayout& layout, PxGamepadAttachment value, int32_t id) {
    if (value == PxGamepadAttachment::WII_NUNCHUCK)
        return rawFrom(layout.nunchuk, id, layout.leftStick().get(), nullptr);
    if (value == PxGamepadAttachment::WII_CLASSIC_CONTROLLER)
        return rawFrom(layout.classic, id, layout.leftStick().get(), layout.rightStick().get());
    return rawFrom(layout.remote, id, nullptr, nullptr);
}

// The base version is named outright because a plain set_attachment call is virtual and would come
// back here without end from a model that overrides it with this helper.
PxGamepadAttachment PxGamepadMapping::setWiiAttachment(const WiiLayout& layout, PxGamepadAttachment value) {
    selectSticks(value, layout.remoteDpad(), layout.leftStick(), layout.rightStick());
    return PxGamepadMapping::set_attachment(value);
}

// Null is refused before anything changes; a value goes through the virtual set_attachment, so a
// model can update its sticks.
PxGamepadAttachment PxGamepadMapping::setAttachmentChecked(const std::optional<PxGamepadAttachment>& value) {
    if (!value) throw rt::Error("A gamepad attachment cannot be null");
    return set_attachment(*value);
}

std::optional<std::string> PxGamepadMapping::getInputLabel(int32_t id) const { return mappedBaseLabel(id); }

// Also null when the model has no such stick, so callers must test the result.
PxGamepadAnalogStick* PxGamepadMapping::getAnalogStick(int32_t id) const {
    if (id == G::LEFT_ANALOG_STICK) return leftStick.get();
    if (id == G::RIGHT_ANALOG_STICK) return rightStick.get();
    return nullptr;
}

const char* PxGamepadMapping::baseLabel(int32_t id) {
    switch (id) {
    case G::A: return "a";
    case G::B: return "b";
    case G::X: return "x";
    case G::Y: return "y";
    case G::LEFT_SHOULDER: return "lb";
    case G::RIGHT_SHOULDER: return "rb";
    case G::BACK: return "back";
    case G::START: return "start";
    case G::LEFT_STICK_CLICK: return "ls-click";
    case G::RIGHT_STICK_CLICK: return "rs-click";
    case G::GUIDE: return "guide";
    case G::DPAD_UP: return "up";
    case G::DPAD_DOWN: return "down";
    case G::DPAD_LEFT: return "left";
    case G::DPAD_RIGHT: return "right";
    case G::LEFT_TRIGGER_BUTTON: return "l2-click";
    case G::RIGHT_TRIGGER_BUTTON: return "r2-click";
    case G::LEFT_TRIGGER: return "lt";
    case G::RIGHT_TRIGGER: return "rt";
    case G::LEFT_ANALOG_STICK: return "ls";
    case G::RIGHT_ANALOG_STICK: return "rs";
    case G::DPAD: return "dpad";
    case G::LEFT_STICK_DIGITAL_UP: return "ls-up";
    case G::LEFT_STICK_DIGITAL_RIGHT: return "ls-right";
    case G::LEFT_STICK_DIGITAL_DOWN: return "ls-down";
    case G::LEFT_STICK_DIGITAL_LEFT: return "ls-left";
    case G::RIGHT_STICK_DIGITAL_UP: return "rs-up";
    case G::RIGHT_STICK_DIGITAL_RIGHT: return "rs-right";
    case G::RIGHT_STICK_DIGITAL_DOWN: return "rs-down";
    case G::RIGHT_STICK_DIGITAL_LEFT: return "rs-left";
    default: return nullptr;
    }
}

namespace {
// The direction button of a stick for one of its four direction
// identifiers, in the order up, right, down, left.
int32_t stickDirection(const PxGamepadAnalogStick* stick, int32_t offset) {
    if (!stick) return -1;
    switch (offset) {
    case 0: return stick->rawUp;
    case 1: return stick->rawRight;
    case 2: return stick->rawDown;
    // Only offset 3 arrives here, as rawFrom() checks the range first.
    default: return stick->rawLeft;
    }
}
} // namespace

// The table is searched before the sticks, and its first matching row wins. The subtraction needs
// the four direction identifiers to be consecutive: LEFT_STICK_DIGITAL_RIGHT minus
// LEFT_STICK_DIGITAL_UP is 1, which selects rawRight.
int32_t PxGamepadMapping::rawFrom(std::span<const Entry> table, int32_t id, const PxGamepadAnalogStick* left,
                                  const PxGamepadAnalogStick* right) {
    for (const Entry& e : table)
        if (e.id == id) return e.raw;
    if (id >= G::LEFT_STICK_DIGITAL_UP && id <= G::LEFT_STICK_DIGITAL_LEFT)
        return stickDirection(left, id - G::LEFT_STICK_DIGITAL_UP);
    if (id >= G::RIGHT_STICK_DIGITAL_UP && id <= G::RIGHT_STICK_DIGITAL_LEFT)
        return stickDirection(right, id - G::RIGHT_STICK_DIGITAL_UP);
    return -1;
}

// A raw number found both in the table and on a stick gives the table's identifier, unless that
// row is marked as not translating back.
int32_t PxGamepadMapping::idFrom(std::span<const Entry> table, int32_t rawID, bool withSticks) const {
    for (const Entry& e : table)
        if (e.translatesBack && e.raw == rawID) return e.id;
    if (!withSticks) return -1;
    if (const PxGamepadAnalogStick* s = leftStick.get()) {
        if (rawID == s->rawUp) return G::LEFT_STICK_DIGITAL_UP;
        if (rawID == s->rawDown) return G::LEFT_STICK_DIGITAL_DOWN;
        if (rawID == s->rawLeft) return G::LEFT_STICK_DIGITAL_LEFT;
        if (rawID == s->rawRight) return G::LEFT_STICK_DIGITAL_RIGHT;
    }
    // Reached only when the left stick does not match, so direction buttons that both sticks share
    // come back as left-stick ones.
    if (const PxGamepadAnalogStick* s = rightStick.get()) {
        if (rawID == s->rawUp) return G::RIGHT_STICK_DIGITAL_UP;
        if (rawID == s->rawDown) return G::RIGHT_STICK_DIGITAL_DOWN;
        if (rawID == s->rawLeft) return G::RIGHT_STICK_DIGITAL_LEFT;
        if (rawID == s->rawRight) return G::RIGHT_STICK_DIGITAL_RIGHT;
    }
    return -1;
}

std::optional<std::string> PxGamepadMapping::findLabel(std::span<const Label> labels, int32_t id) {
    for (const Label& l : labels)
        if (l.id == id) return std::string(l.text);
    return std::nullopt;
}

// A model's own label is returned without asking getRawID; only the fallback makes that check.
std::optional<std::string> PxGamepadMapping::labelFrom(std::span<const Label> labels, int32_t id) const {
    std::optional<std::string> own = findLabel(labels, id);
    return own ? own : mappedBaseLabel(id);
}

// getRawID is virtual, so the check uses the model's own table. Raw 0 counts as present; only -1
// withholds the label.
std::optional<std::string> PxGamepadMapping::mappedBaseLabel(int32_t id) const {
    if (getRawID(id) == -1) return std::nullopt;
    const char* text = baseLabel(id);
    if (!text) return std::nullopt;
    return std::string(text);
}

PX_REGISTER(PxGamepadMapping, "pixie.input.gamepad.mappings.PxGamepadMapping") {
    using M = PxGamepadMapping;
    r.field("supportsMotion", &M::supportsMotion);
    r.field("supportsPointer", &M::supportsPointer);
    r.field("leftStick", &M::leftStick);
    r.field("rightStick", &M::rightStick);
    // Reads take the field directly, but writes go through the checked setter; a plain field would
    // change the attachment without changing the sticks.
    r.property("attachment", &M::attachment, nullptr, &M::setAttachmentChecked);
    r.field("manufacturer", &M::manufacturer);
    r.method("initValues", &M::initValues);
    r.method("getID", &M::getID);
    r.method("getRawID", &M::getRawID);
    r.method("isAxisFlipped", &M::isAxisFlipped);
    r.method("isAxisForMotion", &M::isAxisForMotion);
    r.method("getInputLabel", &M::getInputLabel);
    r.method("getAnalogStick", &M::getAnalogStick);
    r.constructor<std::optional<PxGamepadAttachment>>({rt::Dynamic()});
}
