/*
 * Keeps the list of action sets, tells the register which set serves which device, and passes
 * device events on as signals. Sets are known by their index in the list: the register holds such
 * indexes per device, and getSetActivatedForDevice turns one back into a set through assignedSet
 * and getSet. Adding, removing and activating end in onChange, which lets the register mark the
 * active sets again. The constructor subscribes to the gamepad and state switch signals, so
 * PxG::gamepads and PxG::signals have to exist by then to be heard.
 */
#include "pixie/input/actions/PxActionManager.h"

#include "pixie/PxG.h"
#include "pixie/input/actions/PxSteamController.h"
#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/util/PxDestroyUtil.h"
#include "runtime/Json.h"
#include "runtime/Text.h"

using ID = PxInputDeviceID;

namespace {
std::string modelText(const PxGamepad* gamepad) { return rt::toLower(rt::toDynamic(gamepad->model).toString()); }
} // namespace

PxActionManager::PxActionManager() {
    // The listeners do not keep the manager alive; it takes them off when
    // it goes away.
    rt::Weak<PxActionManager> self(this);
    if (PxG::gamepads) {
        listen(PxG::gamepads->deviceConnected, rt::Callback<void(PxGamepad*)>([self](PxGamepad* gamepad) {
                                                   if (PxActionManager* m = self.get()) m->onDeviceConnected(gamepad);
                                               }).function());
        listen(PxG::gamepads->deviceDisconnected, rt::Callback<void(PxGamepad*)>([self](PxGamepad* gamepad) {
                                                      if (PxActionManager* m = self.get()) m->onDeviceDisconnected(gamepad);
                                                  }).function());
    }
    // Replaces whatever callbacks were installed with ones that do nothing.
    PxSteamController::onControllerConnect = +[] {};
    PxSteamController::onOriginUpdate = +[] {};
    if (PxG::signals) {
        listen(PxG::signals->preStateSwitch, rt::Callback<void()>([self] {
                                                 if (PxActionManager* m = self.get()) m->onStateSwitched();
                                             }).function());
    }
}

PxActionManager::~PxActionManager() {
    // Signals are held weakly, so one that died before the manager is skipped.
    for (const Listening& l : listening_)
        if (PxBaseSignal* signal = l.signal.get()) signal->remove(l.listener);
}

void PxActionManager::listen(const rt::Ref<PxBaseSignal>& signal, rt::Ref<rt::Function> listener) {
    if (!signal) return;
    signal->add(listener);
    // The listener is kept because remove needs the same object that add was given.
    listening_.push_back({rt::Weak<PxBaseSignal>(signal), std::move(listener)});
}

void PxActionManager::update() {
    // The local reference keeps the register alive for the whole update, even if an action's
    // callback destroys the manager.
    if (rt::Ref<ActionSetRegister> r = register_) r->update(sets);
}

// Drops the sets and the register but leaves the signal listeners on; they come off in the
// destructor. The handlers can therefore still run afterwards and have to cope with null fields.
void PxActionManager::destroy() {
    sets = PxDestroyUtil::destroyArray(sets);
    register_ = PxDestroyUtil::destroy(register_);
}

void PxActionManager::onChange() {
    if (register_) register_->markActiveSets(sets);
}

// Returns the new set's index, so the third set gives 2. A null set or one already in the list
// gives -1 and changes nothing.
int32_t PxActionManager::addSet(PxActionSet* set) {
    if (!set) return -1;
    if (!sets) sets = rt::make<PxArray<PxActionSet>>();
    if (sets->indexOf(set) >= 0) return -1;
    sets->push(rt::Ref<PxActionSet>(set));
    onChange();
    return sets->length() - 1;
}

bool PxActionManager::removeSet(PxActionSet* set, bool destroy) {
    const int32_t at = sets && set ? sets->indexOf(set) : -1;
    if (at < 0) return false;
    // The list may hold the last reference, so without this one the erase could free the set
    // before destroy is called on it.
    rt::Ref<PxActionSet> keep(set);
    // Later sets move down by one: after removing set 1 of 0, 1 and 2, the old set 2 is at index
    // 1. An index kept by a caller may then mean another set.
    sets->items.erase(sets->items.begin() + at);
    if (destroy) set->destroy();
    onChange();
    return true;
}

PxActionSet* PxActionManager::getSet(int32_t index) const { return sets ? sets->at(index) : nullptr; }

// Returns the first match, so of two sets with the same name the later one cannot be found this
// way.
int32_t PxActionManager::getSetIndex(const std::string& name) const {
    if (!sets) return -1;
    for (int32_t i = 0; i < sets->length(); ++i)
        if (sets->items[static_cast<size_t>(i)] && sets->items[static_cast<size_t>(i)]->name == name) return i;
    return -1;
}

std::string PxActionManager::getSetName(int32_t index) const {
    const PxActionSet* set = getSet(index);
    return set ? set->name : std::string();
}

bool PxActionManager::addAction(PxAction* action, int32_t setIndex) {
    if (!sets) sets = rt::make<PxArray<PxActionSet>>();
    // The first action added to an empty manager creates a default set and activates it for all
    // devices. This happens whatever setIndex was asked for, and before that index is looked up.
    if (sets->length() == 0) {
        defaultSet = rt::make<PxActionSet>("default");
        const int32_t index = addSet(defaultSet.get());
        if (register_) register_->activate(index, PxInputDevice::ALL, ID::ALL);
        // addSet already marked the sets, but that was before the activation on the line above.
        onChange();
    }
    PxActionSet* set = getSet(setIndex);
    const bool added = set && set->add(action);
    onChange();
    return added;
}

bool PxActionManager::addActions(const rt::Ref<rt::Array>& actions, int32_t setIndex) {
    bool all = true;
    if (!actions) return all;
    for (size_t i = 0; i < actions->items.size(); ++i) {
        const rt::Dynamic action = actions->items[i];
        // A failure is remembered but does not stop the loop, so the remaining actions are still
        // added. An empty or null list returns true.
        if (!addAction(dynamic_cast<PxAction*>(action.asObject()), setIndex)) all = false;
    }
    return all;
}

bool PxActionManager::removeAction(PxAction* action, int32_t setIndex) {
    PxActionSet* set = getSet(setIndex);
    const bool removed = set && set->remove(action);
    onChange();
    return removed;
}

void PxActionManager::activateSet(int32_t setIndex, PxInputDevice device, int32_t deviceID) {
    if (register_) register_->activate(setIndex, device, deviceID);
    onChange();
}

void PxActionManager::deactivateSet(int32_t setIndex, int32_t deviceID) {
    // Deactivating is an activation for the device NONE.
    if (register_) register_->activate(setIndex, PxInputDevice::NONE, deviceID);
    onChange();
}

// Gives the index of the set assigned to a device, or -1 for none. It reads only the register's
// assignments; whether the set is active is left to hasActiveSet.
int32_t PxActionManager::assignedSet(PxInputDevice device, int32_t deviceID) const {
    const ActionSetRegister* r = register_.get();
    if (!r) return -1;
    auto perDevice = [](const rt::Ref<rt::Array>& list, int32_t id) {
        // A null list or an id outside it means no assignment, so callers may pass -1.
        return list && id >= 0 && id < list->length() ? list->get(id).asInt() : -1;
    };
    switch (device) {
    case PxInputDevice::MOUSE: return r->mouseSet;
    case PxInputDevice::KEYBOARD: return r->keyboardSet;
    case PxInputDevice::GAMEPAD:
        if (deviceID == ID::NONE) return -1;
        // Has to come before the test of gamepadAllSet: the first active pad is looked up in the
        // per-pad list even when a set is assigned to all pads.
        if (deviceID == ID::FIRST_ACTIVE)
            return perDevice(r->gamepadSets, PxG::gamepads ? PxG::gamepads->getFirstActiveGamepadID() : -1);
        // A set for all pads overrides the single ones: with gamepadAllSet 2, pad 0 gives 2
        // whatever its own entry says. Only at -1 is the per-pad list read.
        if (deviceID == ID::ALL || r->gamepadAllSet != -1) return r->gamepadAllSet;
        return perDevice(r->gamepadSets, deviceID);
    case PxInputDevice::STEAM_CONTROLLER:
        if (deviceID == ID::NONE) return -1;
        if (deviceID == ID::ALL || r->steamControllerAllSet != -1) return r->steamControllerAllSet;
        return perDevice(r->steamControllerSets, deviceID);
    // For all devices together the gamepad assignment stands in; keyboard and mouse sets are not
    // consulted.
    case PxInputDevice::ALL: return deviceID == ID::ALL ? r->gamepadAllSet : -1;
    default: return -1;
    }
}

PxActionSet* PxActionManager::getSetActivatedForDevice(PxInputDevice device, int32_t deviceID) const {
    return getSet(assignedSet(device, deviceID));
}

bool PxActionManager::hasActiveSet(PxInputDevice device, int32_t deviceID) const {
    const PxActionSet* set = getSetActivatedForDevice(device, deviceID);
    return set && set->active;
}

void PxActionManager::onDeviceConnected(PxGamepad* gamepad) {
    if (!gamepad) return;
    // Sent for every pad that connects, with or without a set, whereas onDeviceDisconnected
    // reports only pads whose set is active.
    deviceConnected->dispatch3(rt::toDynamic(PxInputDevice::GAMEPAD), gamepad->id, modelText(gamepad));
}

void PxActionManager::onDeviceDisconnected(PxGamepad* gamepad) {
    if (!gamepad || !hasActiveSet(PxInputDevice::GAMEPAD, gamepad->id)) return;
    deviceDisconnected->dispatch3(rt::toDynamic(PxInputDevice::GAMEPAD), gamepad->id, modelText(gamepad));
}

void PxActionManager::onSteamConnected(int32_t handle) {
    // A set shared by all controllers is activated again for all of them, so the newcomer is
    // included. Otherwise only the set already active for this handle is renewed.
    if (register_ && register_->steamControllerAllSet != -1) {
        register_->activate(register_->steamControllerAllSet, PxInputDevice::STEAM_CONTROLLER, ID::ALL);
        onChange();
    } else if (hasActiveSet(PxInputDevice::STEAM_CONTROLLER, handle)) {
        // hasActiveSet has just shown that the set exists, so its name can be read without a null
        // test.
        const int32_t index = getSetIndex(getSetActivatedForDevice(PxInputDevice::STEAM_CONTROLLER, handle)->name);
        if (register_) register_->activate(index, PxInputDevice::STEAM_CONTROLLER, handle);
        onChange();
    }
    deviceConnected->dispatch3(rt::toDynamic(PxInputDevice::STEAM_CONTROLLER), handle, "");
}

void PxActionManager::onSteamDisconnected(int32_t handle) {
    // Negative handles are filtered out before the lookup, so a special id is never reported as a
    // controller that went away.
    if (handle >= 0 && hasActiveSet(PxInputDevice::STEAM_CONTROLLER, handle))
        deviceDisconnected->dispatch3(rt::toDynamic(PxInputDevice::STEAM_CONTROLLER), handle, "");
}

void PxActionManager::onStateSwitched() {
    switch (resetOnStateSwitch) {
    case ResetPolicy::ALL_SETS:
        // The list is tested again on each round, because destroy and onChange run in between and
        // could change it.
        while (sets && sets->length() > 0) {
            // Holds the set through the erase, which may drop the list's reference, until destroy
            // has run.
            rt::Ref<PxActionSet> set = sets->items.front();
            sets->items.erase(sets->items.begin());
            if (set) set->destroy();
            // Each erase shifts the remaining indexes, so the register marks the sets again every
            // time.
            onChange();
        }
        defaultSet = nullptr;
        break;
    case ResetPolicy::DEFAULT_SET_ONLY:
        // The default set may have been removed by hand since it was made; then only the reference
        // is dropped.
        if (defaultSet && sets && sets->indexOf(defaultSet.get()) >= 0) {
            rt::Ref<PxActionSet> set = defaultSet;
            sets->items.erase(sets->items.begin() + sets->indexOf(set.get()));
            set->destroy();
            onChange();
        }
        defaultSet = nullptr;
        break;
    case ResetPolicy::NONE: break;
    }
}

std::string PxActionManager::exportToJson() const {
    // Objects are swapped as the writer meets them: a set becomes a record of its name and two
    // action lists, and each action in those lists becomes just its name. Callbacks and input
    // bindings are therefore not written.
    const rt::Json::Replacer replacer = [](const rt::Dynamic&, const rt::Dynamic& value) -> rt::Dynamic {
        if (const auto* set = dynamic_cast<const PxActionSet*>(value.asObject())) {
            auto record = rt::make<rt::Anon>();
            record->set("name", set->name);
            record->set("analogActions", rt::toDynamic(set->analogActions));
            record->set("digitalActions", rt::toDynamic(set->digitalActions));
            return rt::Dynamic(record);
        }
        if (const auto* action = dynamic_cast<const PxAction*>(value.asObject())) return rt::Dynamic(action->name);
        return value;
    };
    auto file = rt::make<rt::Anon>();
    file->set("actionSets", rt::toDynamic(sets));
    return rt::Json::stringify(rt::Dynamic(file), replacer, "\t");
}

int32_t PxActionManager::initFromJson(const rt::Dynamic& data, const PxActionDigital::Callback& callbackDigital,
                                      const PxActionAnalog::Callback& callbackAnalog) {
    // Null data or a missing actionSets field adds nothing and returns 0 without calling onChange.
    if (data.isNull()) return 0;
    const rt::Dynamic list = data.field("actionSets");
    if (list.isNull()) return 0;
    int32_t added = 0;
    // A value that is not a list holds no sets.
    if (const rt::Array* array = list.asArray()) {
        for (size_t i = 0; i < array->items.size(); ++i) {
            rt::Ref<PxActionSet> set = PxActionSet::fromJson(array->items[i], callbackDigital, callbackAnalog);
            // Counts only the sets that were really added, so three entries of which one yields no
            // set return 2. Sets already in the manager stay.
            if (set && addSet(set.get()) != -1) ++added;
        }
    }
    onChange();
    return added;
}

PX_REGISTER(PxActionManager, "pixie.input.actions.PxActionManager") {
    using M = PxActionManager;
    using D = rt::Dynamic;
    r.implements<IPxDestroyable>();
    r.field("sets", &M::sets);
    r.field("register", &M::register_);
    r.field("defaultSet", &M::defaultSet);
    r.property("numSets", &M::get_numSets);
    r.field("deviceDisconnected", &M::deviceDisconnected);
    r.field("deviceConnected", &M::deviceConnected);
    r.field("inputsChanged", &M::inputsChanged);
    r.field("resetOnStateSwitch", &M::resetOnStateSwitch);
    r.method("update", &M::update);
    r.method("reset", &M::reset);
    r.method("onFocus", &M::onFocus);
    r.method("onFocusLost", &M::onFocusLost);
    r.method("destroy", &M::destroy);
    r.method("addSet", &M::addSet);
    // Called by name without the second argument, removeSet also destroys the set.
    r.method("removeSet", &M::removeSet, {D(true)});
    r.method("getSet", &M::getSet);
    r.method("getSetIndex", &M::getSetIndex);
    r.method("getSetName", &M::getSetName);
    r.method("addAction", &M::addAction, {D(0)});
    // The set index defaults to 0 here as for addAction, which is where the automatically made
    // default set lands.
    r.method("addActions", &M::addActions, {D(0)});
    r.method("removeAction", &M::removeAction);
    r.method("activateSet", &M::activateSet);
    r.method("deactivateSet", &M::deactivateSet, {D(ID::ALL)});
    r.method("getSetActivatedForDevice", &M::getSetActivatedForDevice, {D(ID::ALL)});
    r.method("onChange", &M::onChange);
    r.method("onDeviceConnected", &M::onDeviceConnected);
    r.method("onDeviceDisconnected", &M::onDeviceDisconnected);
    r.method("onSteamConnected", &M::onSteamConnected);
    r.method("onSteamDisconnected", &M::onSteamDisconnected);
    r.method("onStateSwitched", &M::onStateSwitched);
    r.method("updateSteamControllers", &M::updateSteamControllers);
    r.method("updateSteamOrigins", &M::updateSteamOrigins);
    r.method("exportToJson", &M::exportToJson);
    // Both callbacks may be left out when called by name.
    r.method("initFromJson", &M::initFromJson, {D(), D()});
}
