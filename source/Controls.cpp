/*
 * Binds the logical controls to keyboard keys and gamepad buttons through a set of digital
 * actions. The constructor makes the actions, indexes them by name and applies a keyboard scheme.
 * Schemes and button maps are turned into bindings control by control: eachBound hands over an
 * action with its input state, and the static add and remove helpers change that action's inputs.
 * copyFrom instead matches the actions of two sets by name and adds the inputs directly.
 * keyboardScheme and gamepadsAdded only record what was bound, so code that changes bindings has
 * to keep them in step.
 */
#include "source/Controls.h"

#include "pixie/PxG.h"
#include "pixie/input/actions/PxActionInputDigital.h"
#include "pixie/input/actions/PxActionManager.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "runtime/Error.h"
#include "runtime/Text.h"
#include "source/ClientPrefs.h"

#include <initializer_list>

namespace {

using ID = PxGamepadInputID;

rt::Ref<rt::Array> ints(std::initializer_list<int32_t> values) {
    auto a = rt::make<rt::Array>();
    for (int32_t v : values) a->push(v);
    return a;
}

// Compares as Dynamic values, so the list may come straight from a settings table or a script.
bool listHas(const rt::Array& list, int32_t code) {
    for (const rt::Dynamic& v : list.items)
        if (v == rt::Dynamic(code)) return true;
    return false;
}

// Walks the action's inputs from the last to the first, removing (never
// destroying) those the predicate picks.
template <class P>
void removeInputsWhere(PxActionDigital* action, P&& pick) {
    if (!action || !action->inputs) return;
    // Backwards, because a removal shifts only the inputs behind it, and those have been visited
    // already.
    for (int32_t i = action->inputs->length() - 1; i >= 0; --i) {
        PxActionInput* input = action->inputs->at(i);
        // The input must not be destroyed: copyFrom hands the same input objects to another set's
        // actions.
        if (input && pick(*input)) action->remove(input, false);
    }
}

// The controls of the Solo and Duo schemes, in binding order, with their
// key table entries.
struct SchemeRow {
    Control control;
    // The entry of ClientPrefs::keyBinds that the Solo scheme reads for this control.
    const char* bind;
    // The Duo keys: duoFirst when the scheme's parameter is true, duoSecond when it is false. An
    // initializer_list does not own its values; these stay valid because the table is initialised
    // in place at namespace scope. A row copied out of a temporary would be left pointing at dead
    // values.
    std::initializer_list<int32_t> duoFirst, duoSecond;
};
// One key may serve several controls: in the first Duo half W is both UI_UP and NOTE_UP, and a
// screen tells them apart by the control it asks about.
const SchemeRow schemeRows[] = {
    {Control::UI_UP, "ui_up", {PxKey::W}, {PxKey::UP}},
    {Control::UI_DOWN, "ui_down", {PxKey::S}, {PxKey::DOWN}},
    {Control::UI_LEFT, "ui_left", {PxKey::A}, {PxKey::LEFT}},
    {Control::UI_RIGHT, "ui_right", {PxKey::D}, {PxKey::RIGHT}},
    {Control::NOTE_UP, "note_up", {PxKey::W}, {PxKey::UP}},
    {Control::NOTE_DOWN, "note_down", {PxKey::S}, {PxKey::DOWN}},
    {Control::NOTE_LEFT, "note_left", {PxKey::A}, {PxKey::LEFT}},
    {Control::NOTE_RIGHT, "note_right", {PxKey::D}, {PxKey::RIGHT}},
    {Control::ACCEPT, "accept", {PxKey::G, PxKey::Z}, {PxKey::O}},
    {Control::BACK, "back", {PxKey::H, PxKey::X}, {PxKey::P}},
    {Control::PAUSE, "pause", {PxKey::ONE}, {PxKey::ENTER}},
    {Control::RESET, "reset", {PxKey::R}, {PxKey::BACKSPACE}},
};

} // namespace

// Indexed by the value of Control, so the order must be exactly that of the enum;
// getActionFromControl relies on it. Control::RESET is 8 and finds _reset.
Controls::Action Controls::*const Controls::heldActions[12] = {
    &Controls::_ui_up,   &Controls::_ui_left,   &Controls::_ui_right,   &Controls::_ui_down,
    &Controls::_note_up, &Controls::_note_left, &Controls::_note_right, &Controls::_note_down,
    &Controls::_reset,   &Controls::_accept,    &Controls::_back,       &Controls::_pause};
// The order of the first eight Control values, the menu directions and note lanes. The four single
// controls have no entry, so an index of 8 or more must not be used here.
Controls::Action Controls::*const Controls::pressActions[8] = {
    &Controls::_ui_upP,   &Controls::_ui_leftP,   &Controls::_ui_rightP,   &Controls::_ui_downP,
    &Controls::_note_upP, &Controls::_note_leftP, &Controls::_note_rightP, &Controls::_note_downP};
// Same order and same limit as pressActions.
Controls::Action Controls::*const Controls::releaseActions[8] = {
    &Controls::_ui_upR,   &Controls::_ui_leftR,   &Controls::_ui_rightR,   &Controls::_ui_downR,
    &Controls::_note_upR, &Controls::_note_leftR, &Controls::_note_rightR, &Controls::_note_downR};

Controls::Controls(const std::string& name, KeyboardSchemeRef scheme) : PxActionSet(name) {
    if (!scheme) scheme = KeyboardScheme::None();
    // Starts as None so that the field holds a valid scheme before setKeyboardScheme replaces it.
    keyboardScheme = KeyboardScheme::None();
    gamepadsAdded = rt::make<rt::Array>();
    byName = rt::make<rt::Map>();
#define TAMBLO_CONTROLS_MAKE(prop, field, actionName) field = rt::make<PxActionDigital>(actionName);
    // The action list is expanded twice: first to make each action, then to add it to the set.
    // byName is filled afterwards from the set's own list, so it holds the same action objects
    // under their names.
    TAMBLO_CONTROLS_ACTIONS(TAMBLO_CONTROLS_MAKE)
#undef TAMBLO_CONTROLS_MAKE
#define TAMBLO_CONTROLS_ADD(prop, field, actionName) add(field.get());
    TAMBLO_CONTROLS_ACTIONS(TAMBLO_CONTROLS_ADD)
#undef TAMBLO_CONTROLS_ADD
    for (const auto& action : digitalActions->items) byName->set(rt::Dynamic(action->name), rt::Dynamic(action));
    // Last, since binding needs the actions to exist. No reset is asked for because nothing is
    // bound yet.
    setKeyboardScheme(scheme.get(), false);
}

// A name that no action has counts as not active and raises no error.
bool Controls::checkByName(const std::string& name) {
    auto* action = byName->get(rt::Dynamic(name)).as<PxActionDigital>();
    return action && action->check();
}

// Gives the held action, not the press or release one. A value outside the enum, which a cast can
// produce, gives null.
PxActionDigital* Controls::getActionFromControl(Control control) const {
    const auto c = static_cast<int>(control);
    return c >= 0 && c < 12 ? (this->*heldActions[c]).get() : nullptr;
}

// What scripts call to reach eachBound; the binding methods below use eachBound directly with
// their own lambdas.
void Controls::forEachBound(Control control, const BoundFunc& func) {
    eachBound(control, [&](PxActionDigital* action, int32_t state) { func(action, state); });
}

void Controls::update() { PxActionSet::update(); }

void Controls::init() { PxG::inputs->add(rt::make<PxActionManager>()); }

// --- Binding ------------------------------------------------------------------

void Controls::addKeys(PxActionDigital* action, const rt::Ref<rt::Array>& keys, int32_t state) {
    if (!action || !keys) return;
    // PxKey::NONE stands for an empty slot in a key list and is passed over.
    for (const rt::Dynamic& key : keys->items)
        if (key != rt::Dynamic(PxKey::NONE)) action->addKey(key.asInt(), state);
}

void Controls::removeKeys(PxActionDigital* action, const rt::Ref<rt::Array>& keys) {
    if (!keys) return;
    removeInputsWhere(action, [&](const PxActionInput& input) {
        // The device is tested as well as the code, because key codes and button ids are separate
        // number ranges that may overlap. The input's state is not looked at, so a key goes
        // whatever state it was bound for.
        return input.device == PxInputDevice::KEYBOARD && listHas(*keys, input.inputID);
    });
}

void Controls::addButtons(PxActionDigital* action, const rt::Ref<rt::Array>& buttons, int32_t state,
                          int32_t gamepadID) {
    if (!action || !buttons) return;
    for (const rt::Dynamic& button : buttons->items) action->addGamepad(button.asInt(), state, gamepadID);
}

void Controls::removeButtons(PxActionDigital* action, const rt::Ref<rt::Array>& buttons, int32_t gamepadID) {
    if (!buttons) return;
    removeInputsWhere(action, [&](const PxActionInput& input) {
        // Unlike removeKeys this also matches the gamepad, so the same button on another gamepad
        // stays bound.
        return isGamepad(&input, gamepadID) && listHas(*buttons, input.inputID);
    });
}

bool Controls::isDevice(const PxActionInput* input, const rt::EnumValue* device) {
    if (Device::isKeys(device)) return input && input->device == PxInputDevice::KEYBOARD;
    return isGamepad(input, Device::gamepadId(device));
}

// Asking for ALL matches every gamepad input, but not the other way round: an input bound for ALL
// does not match a single gamepad's id. Removing gamepad 0 therefore leaves the bindings made for
// ALL in place.
bool Controls::isGamepad(const PxActionInput* input, int32_t gamepadID) {
    return input && input->device == PxInputDevice::GAMEPAD &&
           (gamepadID == PxInputDeviceID::ALL || input->deviceID == gamepadID);
}

void Controls::bindKeys(Control control, const rt::Ref<rt::Array>& keys) {
    if (!keys) return;
    // A copy: the caller's list (a key table entry) may change later.
    rt::Ref<rt::Array> copy = keys->copy();
    eachBound(control, [&](PxActionDigital* action, int32_t state) { addKeys(action, copy, state); });
}

void Controls::unbindKeys(Control control, const rt::Ref<rt::Array>& keys) {
    if (!keys) return;
    rt::Ref<rt::Array> copy = keys->copy();
    eachBound(control, [&](PxActionDigital* action, int32_t) { removeKeys(action, copy); });
}

// A null button list binds nothing, as addButtons checks for it.
void Controls::bindButtons(Control control, int32_t gamepadID, const rt::Ref<rt::Array>& buttons) {
    eachBound(control, [&](PxActionDigital* action, int32_t state) { addButtons(action, buttons, state, gamepadID); });
}

void Controls::unbindButtons(Control control, int32_t gamepadID, const rt::Ref<rt::Array>& buttons) {
    eachBound(control, [&](PxActionDigital* action, int32_t) { removeButtons(action, buttons, gamepadID); });
}

void Controls::addGamepad(int32_t gamepadID, const rt::Ref<rt::Map>& buttonMap) {
    // Recorded before the map is looked at, so a gamepad without a map still counts as added, with
    // no buttons bound.
    gamepadsAdded->push(gamepadID);
    if (!buttonMap) return;
    buttonMap->forEach([&](const rt::Dynamic& control, const rt::Dynamic& buttons) {
        bindButtons(rt::fromDynamic<Control>(control), gamepadID, rt::Ref<rt::Array>(buttons.asArray()));
        return true;
    });
}

void Controls::addGamepadLiteral(int32_t gamepadID, const rt::Ref<rt::Map>& buttonMap) {
    addGamepad(gamepadID, buttonMap);
}

rt::Ref<rt::Map> Controls::defaultGamepadLayout() {
    // The keys are Control values in their runtime form, hence a map keyed by objects. A new map
    // is built on each call, so a caller may change the one it gets.
    auto map = rt::make<rt::Map>(rt::Map::KeyKind::Object);
    auto put = [&](Control c, std::initializer_list<int32_t> buttons) {
        map->set(rt::toDynamic(c), rt::Dynamic(ints(buttons)));
    };
    // Buttons are shared on purpose of the layout: START is both ACCEPT and PAUSE, and A is both
    // ACCEPT and NOTE_DOWN. Each control gets its own binding, so both react to one press.
    put(Control::ACCEPT, {ID::A, ID::START});
    put(Control::BACK, {ID::B});
    put(Control::UI_UP, {ID::DPAD_UP, ID::LEFT_STICK_DIGITAL_UP});
    put(Control::UI_DOWN, {ID::DPAD_DOWN, ID::LEFT_STICK_DIGITAL_DOWN});
    put(Control::UI_LEFT, {ID::DPAD_LEFT, ID::LEFT_STICK_DIGITAL_LEFT});
    put(Control::UI_RIGHT, {ID::DPAD_RIGHT, ID::LEFT_STICK_DIGITAL_RIGHT});
    // Each note lane takes the D-pad, both sticks and the face button lying in that direction.
    put(Control::NOTE_UP, {ID::DPAD_UP, ID::LEFT_STICK_DIGITAL_UP, ID::RIGHT_STICK_DIGITAL_UP, ID::Y});
    put(Control::NOTE_DOWN, {ID::DPAD_DOWN, ID::LEFT_STICK_DIGITAL_DOWN, ID::RIGHT_STICK_DIGITAL_DOWN, ID::A});
    put(Control::NOTE_LEFT, {ID::DPAD_LEFT, ID::LEFT_STICK_DIGITAL_LEFT, ID::RIGHT_STICK_DIGITAL_LEFT, ID::X});
    put(Control::NOTE_RIGHT, {ID::DPAD_RIGHT, ID::LEFT_STICK_DIGITAL_RIGHT, ID::RIGHT_STICK_DIGITAL_RIGHT, ID::B});
    put(Control::PAUSE, {ID::START});
    put(Control::RESET, {ID::LEFT_STICK_CLICK});
    return map;
}

void Controls::addDefaultGamepad(int32_t gamepadID) { addGamepadLiteral(gamepadID, defaultGamepadLayout()); }

void Controls::removeGamepad(int32_t gamepadID) {
    // Goes through every digital action of the set, so no press or release action keeps an input
    // of the gamepad.
    for (const auto& action : digitalActions->items)
        removeInputsWhere(action.get(), [&](const PxActionInput& input) { return isGamepad(&input, gamepadID); });
    auto& ids = gamepadsAdded->items;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == rt::Dynamic(gamepadID)) {
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
            // The erase has shifted the list, so the walk ends here; one call takes out one record
            // of the id.
            break;
        }
    }
}

// Leaves keyboardScheme as it was; setKeyboardScheme, which calls this, stores the new one itself.
void Controls::removeKeyboard() {
    for (const auto& action : digitalActions->items)
        removeInputsWhere(action.get(),
                          [](const PxActionInput& input) { return input.device == PxInputDevice::KEYBOARD; });
}

void Controls::removeDevice(const rt::EnumValue* device) {
    // Going through setKeyboardScheme also records None, so that a later mergeKeyboardScheme takes
    // over the other scheme and does not call the mix Custom.
    if (Device::isKeys(device)) setKeyboardScheme(KeyboardScheme::None());
    else removeGamepad(Device::gamepadId(device));
}

// Adds the source's inputs to those already here; nothing is removed first. A null device copies
// the inputs of all devices, any other only those that isDevice accepts.
void Controls::copyFrom(Controls* source, const rt::EnumValue* device) {
    if (!source) return;
    source->byName->forEach([&](const rt::Dynamic& name, const rt::Dynamic& value) {
        auto* from = value.as<PxActionDigital>();
        auto* to = byName->get(name).as<PxActionDigital>();
        // Returning true goes on to the next name, so an action that one side lacks does not end
        // the copy.
        if (!from || !to || !from->inputs) return true;
        // A snapshot: adding to our action never changes the source's list,
        // but the shared handles keep every input alive while we walk.
        const auto inputs = from->inputs->items;
        // Only digital inputs can be added to a digital action; others fail the cast and are
        // skipped.
        for (const auto& input : inputs)
            if (!device || isDevice(input.get(), device))
                if (auto* digital = dynamic_cast<PxActionInputDigital*>(input.get())) to->add(digital);
        return true;
    });
    if (!device) {
        // Ids that are already listed are not added again.
        for (const rt::Dynamic& id : source->gamepadsAdded->items)
            if (!listHas(*gamepadsAdded, id.asInt())) gamepadsAdded->push(id);
        mergeKeyboardScheme(source->keyboardScheme.get());
    } else if (Device::isKeys(device)) {
        mergeKeyboardScheme(source->keyboardScheme.get());
    } else {
        gamepadsAdded->push(Device::gamepadId(device));
    }
}

void Controls::copyTo(Controls* target, const rt::EnumValue* device) {
    if (target) target->copyFrom(this, device);
}

void Controls::replaceBinding(Control control, const rt::EnumValue* device, std::optional<int32_t> toAdd,
                              std::optional<int32_t> toRemove) {
    // Equal values mean there is nothing to change, and that includes both being absent. With only
    // one given, the call is a plain bind or unbind.
    if (toAdd == toRemove) return;
    if (Device::isKeys(device)) {
        // The old key goes first, then the new one is bound to the same actions.
        if (toRemove) unbindKeys(control, ints({*toRemove}));
        if (toAdd) bindKeys(control, ints({*toAdd}));
    } else {
        const int32_t id = Device::gamepadId(device);
        if (toRemove) unbindButtons(control, id, ints({*toRemove}));
        if (toAdd) bindButtons(control, id, ints({*toAdd}));
    }
}

// Appends to the list it is given without clearing it, so a caller can gather several controls or
// devices in one list. Only the control's held action is read.
rt::Ref<rt::Array> Controls::getInputsFor(Control control, const rt::EnumValue* device, rt::Ref<rt::Array> list) {
    if (!list) list = rt::make<rt::Array>();
    PxActionDigital* action = getActionFromControl(control);
    if (!action || !action->inputs) return list;
    const bool keys = Device::isKeys(device);
    // For the keyboard the id is not used below; 0 just fills it.
    const int32_t id = keys ? 0 : Device::gamepadId(device);
    for (const auto& input : action->inputs->items) {
        // Gamepads are matched by id alone, whatever the device kind.
        if (keys ? input->device == PxInputDevice::KEYBOARD : input->deviceID == id) list->push(input->inputID);
    }
    return list;
}

// Names the first input only, with keys in square brackets and gamepad buttons in round ones. An
// action with no first input gives an empty string.
std::string Controls::getDialogueName(PxActionDigital* action) {
    PxActionInput* input = action && action->inputs ? action->inputs->at(0) : nullptr;
    if (!input) return "";
    auto nameOf = [&](const rt::Ref<rt::Map>& names) { return names->get(rt::Dynamic(input->inputID)).toString(); };
    switch (input->device) {
    case PxInputDevice::KEYBOARD: return "[" + nameOf(PxKey::get_toStringMap()) + "]";
    case PxInputDevice::GAMEPAD: return "(" + nameOf(PxGamepadInputID::get_toStringMap()) + ")";
    // Reached by an input of another kind, such as a mouse, which has no name table here.
    default: throw rt::Error("unhandled device: " + rt::toDynamic(input->device).toString());
    }
}

std::string Controls::getDialogueNameFromToken(const std::string& token) {
    // Upper-cased to fit the constants' spelling, so "ui_up" finds UI_UP. The index can be cast to
    // Control below because the runtime names are listed in the enum's order.
    rt::Ref<rt::EnumValue> control = pxEnumInfo(static_cast<Control*>(nullptr)).createByName(rt::toUpper(token));
    return getDialogueName(getActionFromControl(static_cast<Control>(control->index)));
}

void Controls::setKeyboardScheme(const rt::EnumValue* scheme, bool reset) {
    // Must come before the binding, or it would strip the new scheme's keys too. Without a reset
    // the scheme's keys are added to those already bound.
    if (reset) removeKeyboard();
    // The cast is only there because the field holds a reference to a non-const value; the scheme
    // itself is not changed.
    keyboardScheme = const_cast<rt::EnumValue*>(scheme);
    switch (KeyboardScheme::indexOf(scheme)) {
    case KeyboardScheme::Solo_:
        for (const SchemeRow& row : schemeRows) {
            // The table is read now and bindKeys copies each list, so a later change to the
            // player's keys reaches these actions only when the scheme is set again.
            rt::Dynamic keys = ClientPrefs::keyBinds ? ClientPrefs::keyBinds->get(rt::Dynamic(row.bind)) : rt::Dynamic();
            // A damaged save can leave a bind that is not a list: it binds nothing.
            bindKeys(row.control, rt::Ref<rt::Array>(keys.asArray()));
        }
        break;
    case KeyboardScheme::Duo_: {
        const bool first = scheme->params[0].asBool();
        for (const SchemeRow& row : schemeRows) bindKeys(row.control, ints(first ? row.duoFirst : row.duoSecond));
        break;
    }
    // None and Custom bind no keys of their own.
    default: break;
    }
}

// Updates the record only; copyFrom has added the inputs by then. Merging None changes nothing, a
// set at None takes the other scheme, and any other pair becomes Custom, even two equal schemes.
void Controls::mergeKeyboardScheme(const rt::EnumValue* scheme) {
    const int index = KeyboardScheme::indexOf(scheme);
    if (index < 0 || index == KeyboardScheme::None_) return;
    if (KeyboardScheme::indexOf(keyboardScheme.get()) == KeyboardScheme::None_)
        keyboardScheme = const_cast<rt::EnumValue*>(scheme);
    else keyboardScheme = KeyboardScheme::Custom();
}

// --- End of binding -------------------------------------------------------------

PX_REGISTER(Controls, "Controls") {
// Uses the same list as the constructor, so an action added to the list is registered without a
// change here. The name is the member's own, such as "_ui_up".
#define TAMBLO_CONTROLS_REG_FIELD(prop, member, name) r.field(#member, &Controls::member);
    TAMBLO_CONTROLS_ACTIONS(TAMBLO_CONTROLS_REG_FIELD)
#undef TAMBLO_CONTROLS_REG_FIELD
    r.field("byName", &Controls::byName);
    r.field("gamepadsAdded", &Controls::gamepadsAdded);
    r.field("keyboardScheme", &Controls::keyboardScheme);
// The property name leads to the getter, while the field registered above holds the action itself.
#define TAMBLO_CONTROLS_REG_PROP(prop, field, name) r.property(#prop, &Controls::get_##prop);
    TAMBLO_CONTROLS_ACTIONS(TAMBLO_CONTROLS_REG_PROP)
#undef TAMBLO_CONTROLS_REG_PROP
    r.method("checkByName", &Controls::checkByName);
    r.method("getActionFromControl", &Controls::getActionFromControl);
    r.method("forEachBound", &Controls::forEachBound);
    r.method("update", &Controls::update);
    r.staticMethod("init", &Controls::init);
    r.staticMethod("addKeys", &Controls::addKeys);
    r.staticMethod("removeKeys", &Controls::removeKeys);
    r.staticMethod("addButtons", &Controls::addButtons);
    r.staticMethod("removeButtons", &Controls::removeButtons);
    r.staticMethod("isDevice", &Controls::isDevice);
    r.staticMethod("isGamepad", &Controls::isGamepad);
    r.method("bindKeys", &Controls::bindKeys);
    r.method("unbindKeys", &Controls::unbindKeys);
    r.method("bindButtons", &Controls::bindButtons);
    r.method("unbindButtons", &Controls::unbindButtons);
    r.method("addGamepad", &Controls::addGamepad);
    r.method("addGamepadLiteral", &Controls::addGamepadLiteral);
    r.method("addDefaultGamepad", &Controls::addDefaultGamepad);
    // Default arguments are not part of a function pointer, so those that scripts may leave out
    // are given here.
    r.method("removeGamepad", &Controls::removeGamepad, {rt::Dynamic(-1)});
    r.method("removeKeyboard", &Controls::removeKeyboard);
    r.method("removeDevice", &Controls::removeDevice);
    r.method("copyFrom", &Controls::copyFrom, {rt::Dynamic()});
    r.method("copyTo", &Controls::copyTo, {rt::Dynamic()});
    r.method("replaceBinding", &Controls::replaceBinding, {rt::Dynamic(), rt::Dynamic()});
    r.method("getInputsFor", &Controls::getInputsFor, {rt::Dynamic()});
    r.method("getDialogueName", &Controls::getDialogueName);
    r.method("getDialogueNameFromToken", &Controls::getDialogueNameFromToken);
    r.method("setKeyboardScheme", &Controls::setKeyboardScheme, {rt::Dynamic(true)});
    r.method("mergeKeyboardScheme", &Controls::mergeKeyboardScheme);
    // A scheme left out arrives as null, which the constructor turns into None.
    r.constructor<std::string, KeyboardSchemeRef>({rt::Dynamic(""), rt::Dynamic()});
}
