/*
 * Records which action set each input device uses and turns those assignments into the sets'
 * active flags. activate() and setActivate() only write set numbers into the fields; the flags
 * follow when markActiveSets() clears them and has syncDevice() raise the ones the numbers point
 * to, so it must run after a change. update() is separate: it updates every set in the list it is
 * given, active or not. Set numbers are positions in that list, so reordering it changes what the
 * stored numbers mean.
 */
#include "pixie/input/actions/ActionSetRegister.h"

#include "pixie/PxG.h"
#include "pixie/input/actions/PxSteamController.h"
#include "pixie/input/gamepad/PxGamepadManager.h"

using ID = PxInputDeviceID;

ActionSetRegister::ActionSetRegister() { PxSteamController::init(); }

void ActionSetRegister::activate(int32_t setIndex, PxInputDevice device, int32_t deviceID) {
    setActivate(setIndex, device, deviceID, true);
}

// NONE takes setIndex out of the list whatever value is. ALL also empties the list, so no older
// entry is left beside the shared number. Assigning a single id leaves allSet as it was.
void ActionSetRegister::assignPerDevice(int32_t setIndex, int32_t value, int32_t deviceID, int32_t firstActiveID,
                                        const rt::Ref<rt::Array>& perDevice, int32_t& allSet) {
    switch (deviceID) {
    case ID::NONE: clearSetFromArray(setIndex, perDevice); return;
    case ID::ALL:
        allSet = value;
        clearSetFromArray(-1, perDevice);
        return;
    case ID::FIRST_ACTIVE: deviceID = firstActiveID; break;
    default: break;
    }
    // The -1 used when there is no gamepad manager stops here, before the cast to size_t could
    // make a huge index of it. With id 3, value 2 and an empty list, the list grows to four
    // entries and ends as -1, -1, -1, 2.
    if (deviceID < 0 || deviceID > MAX_DEVICE_ID || !perDevice) return;
    std::vector<rt::Dynamic>& entries = perDevice->items;
    // Ids skipped over are assigned no set.
    if (entries.size() <= static_cast<size_t>(deviceID)) entries.resize(static_cast<size_t>(deviceID) + 1, rt::Dynamic(-1));
    entries[static_cast<size_t>(deviceID)] = rt::Dynamic(value);
}

// Deactivating writes -1 to the chosen device without asking whether setIndex was the set it held.
void ActionSetRegister::setActivate(int32_t setIndex, PxInputDevice device, int32_t deviceID, bool doActivate) {
    const int32_t value = doActivate ? setIndex : -1;
    switch (device) {
    case PxInputDevice::MOUSE: mouseSet = value; break;
    case PxInputDevice::KEYBOARD: keyboardSet = value; break;
    case PxInputDevice::GAMEPAD: {
        const int32_t firstActive = PxG::gamepads ? PxG::gamepads->getFirstActiveGamepadID() : -1;
        assignPerDevice(setIndex, value, deviceID, firstActive, gamepadSets, gamepadAllSet);
        break;
    }
    case PxInputDevice::STEAM_CONTROLLER:
        assignPerDevice(setIndex, value, deviceID, PxSteamController::getFirstActiveHandle(), steamControllerSets,
                        steamControllerAllSet);
        break;
    case PxInputDevice::ALL:
        // The mouse and keyboard have one number each and ignore deviceID; it matters only to the
        // gamepad call.
        setActivate(setIndex, PxInputDevice::MOUSE, deviceID, doActivate);
        setActivate(setIndex, PxInputDevice::KEYBOARD, deviceID, doActivate);
        setActivate(setIndex, PxInputDevice::GAMEPAD, deviceID, doActivate);
        break;
    // As a device kind, NONE overrules doActivate and becomes a deactivation of ALL.
    case PxInputDevice::NONE: setActivate(setIndex, PxInputDevice::ALL, deviceID, false); break;
    default: break;
    }
}

void ActionSetRegister::clearSetFromArray(int32_t setIndex, const rt::Ref<rt::Array>& list) {
    if (!list) return;
    // Entries are overwritten rather than erased, because an entry's position is its device id.
    for (rt::Dynamic& entry : list->items)
        if (setIndex == -1 || entry == rt::Dynamic(setIndex)) entry = rt::Dynamic(-1);
}

void ActionSetRegister::markSet(int32_t index, const SetList& sets) {
    if (PxActionSet* set = sets->at(index)) set->active = true;
}

void ActionSetRegister::markActiveSets(const SetList& sets) {
    if (!sets) return;
    // All flags drop before any is raised. Clearing per device instead would let a later device
    // undo the mark an earlier one had put on a set they share.
    for (const rt::Ref<PxActionSet>& set : sets->items)
        if (set) set->active = false;
    syncDevice(PxInputDevice::MOUSE, sets);
    syncDevice(PxInputDevice::KEYBOARD, sets);
    syncDevice(PxInputDevice::GAMEPAD, sets);
    syncDevice(PxInputDevice::STEAM_CONTROLLER, sets);
}

void ActionSetRegister::syncDevice(PxInputDevice device, const SetList& sets) {
    if (!sets) return;
    auto syncPerDevice = [&sets](int32_t allSet, const rt::Ref<rt::Array>& perDevice) {
        // A shared number that names a set in the list wins, and the per-device entries are not
        // read. Otherwise entries of -1, 2, 2 mark set 2 twice, which changes nothing the second
        // time.
        if (sets->at(allSet)) {
            markSet(allSet, sets);
            return;
        }
        if (!perDevice) return;
        for (const rt::Dynamic& entry : perDevice->items)
            if (entry.asInt() >= 0) markSet(entry.asInt(), sets);
    };
    switch (device) {
    case PxInputDevice::MOUSE: markSet(mouseSet, sets); break;
    case PxInputDevice::KEYBOARD: markSet(keyboardSet, sets); break;
    case PxInputDevice::GAMEPAD: syncPerDevice(gamepadAllSet, gamepadSets); break;
    case PxInputDevice::STEAM_CONTROLLER: syncPerDevice(steamControllerAllSet, steamControllerSets); break;
    default: break;
    }
}

void ActionSetRegister::update(const SetList& list) {
    // Held here: an action's callback may change the list or destroy the
    // manager whose field was passed.
    const SetList sets = list;
    if (!sets) return;
    // The size is read again on each pass because a callback can shrink or grow the list, and the
    // local reference keeps a set alive through its own update() even if it is removed meanwhile.
    for (size_t i = 0; i < sets->items.size(); ++i)
        if (rt::Ref<PxActionSet> set = sets->items[i]) set->update();
}

// The other methods test these lists for null and skip the per-device part, while the shared
// numbers keep their values.
void ActionSetRegister::destroy() {
    gamepadSets = nullptr;
    steamControllerSets = nullptr;
}

// Two running sums, the second adding up the first, make the result depend on order: 1, 2 gives s1
// = 3 and s2 = 4, so 3 + 4 * 256 = 1027, while 2, 1 gives 1283. An empty list gives 0, as null
// does.
int32_t ActionSetRegister::cheapChecksum(const rt::Ref<rt::Array>& list) const {
    if (!list) return 0;
    // Sums wrap at 32 bits as the script integers do.
    auto add = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    };
    int32_t s1 = 0, s2 = 0;
    for (const rt::Dynamic& value : list->items) {
        s1 = add(s1, value.asInt()) % 255;
        s2 = add(s2, s1) % 255;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(s1) | (static_cast<uint32_t>(s2) << 8));
}

void ActionSetRegister::changeSteamControllerActionSet(int32_t handle, int32_t setIndex, const SetList& sets) {
    const int32_t current = PxSteamController::getCurrentActionSet(handle);
    if (setIndex == current || !sets) return;
    // The controller leaves its old set before it joins the next; either step is skipped when the
    // number names no set.
    if (PxActionSet* old = sets->at(current)) old->attachSteamController(handle, false);
    if (PxActionSet* next = sets->at(setIndex)) next->attachSteamController(handle, true);
}

PX_REGISTER(ActionSetRegister, "pixie.input.actions.ActionSetRegister") {
    using R = ActionSetRegister;
    using D = rt::Dynamic;
    r.implements<IPxDestroyable>();
    r.field("mouseSet", &R::mouseSet);
    r.field("keyboardSet", &R::keyboardSet);
    r.field("gamepadAllSet", &R::gamepadAllSet);
    r.field("steamControllerAllSet", &R::steamControllerAllSet);
    r.field("gamepadSets", &R::gamepadSets);
    r.field("steamControllerSets", &R::steamControllerSets);
    // Default arguments are not part of a member pointer's type, so those in the header are
    // repeated here and both places must change together.
    r.method("activate", &R::activate, {D(ID::FIRST_ACTIVE)});
    r.method("setActivate", &R::setActivate, {D(ID::FIRST_ACTIVE), D(true)});
    r.method("markActiveSets", &R::markActiveSets);
    r.method("syncDevice", &R::syncDevice);
    r.method("clearSetFromArray", &R::clearSetFromArray);
    r.method("update", &R::update);
    r.method("destroy", &R::destroy);
    r.method("cheapChecksum", &R::cheapChecksum);
    r.method("changeSteamControllerActionSet", &R::changeSteamControllerActionSet);
    r.method("updateSteam", &R::updateSteam);
    r.method("updateSteamInputs", &R::updateSteamInputs);
    r.method("updateSteamOrigins", &R::updateSteamOrigins);
    r.method("updateDigitalActionOrigins", &R::updateDigitalActionOrigins);
    r.method("updateAnalogActionOrigins", &R::updateAnalogActionOrigins);
}
