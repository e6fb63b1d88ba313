/*
 * Holds the digital and analog actions of one set, updates them while the set is active, and
 * converts the set to and from JSON. Calls taking a plain PxAction pick the list by the action's
 * type tag, then the templates cast to that list's class, so an action lands only where tag and
 * class agree. Controller inputs are attached to or taken off the actions here too, one handle at
 * a time. After destroy() the lists are null, which the helpers accept as nothing to do.
 */
#include "pixie/input/actions/PxActionSet.h"

#include "pixie/input/PxInputStatus.h"
#include "pixie/input/actions/PxActionInputAnalogSteam.h"
#include "pixie/input/actions/PxActionInputDigitalSteam.h"
#include "pixie/util/PxDestroyUtil.h"
#include "runtime/Json.h"

namespace {

// Fails on a null list, on an action whose class does not match the list, and on one already
// listed, so an action added twice is updated once a step.
template <class T>
bool addTo(const rt::Ref<PxArray<T>>& list, PxAction* action) {
    T* typed = dynamic_cast<T*>(action);
    if (!list || !typed || list->indexOf(typed) >= 0) return false;
    list->push(rt::Ref<T>(typed));
    return true;
}

// Drops only the list's reference; destroying the action is left to the caller.
template <class T>
bool removeFrom(const rt::Ref<PxArray<T>>& list, PxAction* action) {
    const int32_t at = list ? list->indexOf(dynamic_cast<T*>(action)) : -1;
    if (at < 0) return false;
    list->items.erase(list->items.begin() + at);
    return true;
}

// Updates every action of the list, re-reading its length: a callback may
// add or remove actions, or destroy the set (the list is held, not the
// set's field).
template <class T>
void updateEach(rt::Ref<PxArray<T>> list) {
    if (!list) return;
    // The index stays usable when a callback's push makes the list reallocate, where an iterator
    // would not. The local reference keeps the action alive if its own callback takes it out of
    // the list.
    for (size_t i = 0; i < list->items.size(); ++i)
        if (rt::Ref<T> action = list->items[i]) action->update();
}

// A file's list of action names; anything but a list holds none.
template <class A>
rt::Ref<PxArray<A>> actionsFrom(const rt::Dynamic& names, const typename A::Callback& callback) {
    // All actions made here share the one callback, and each entry makes an action under its text
    // form.
    auto list = rt::make<PxArray<A>>();
    if (const rt::Array* array = names.asArray())
        for (size_t i = 0; i < array->items.size(); ++i)
            list->push(rt::make<A>(array->items[i].toString(), callback));
    return list;
}

} // namespace

PxActionSet::PxActionSet(const std::string& name, DigitalList digitalActions, AnalogList analogActions)
    : name(name),
      digitalActions(digitalActions ? std::move(digitalActions) : rt::make<PxArray<PxActionDigital>>()),
      analogActions(analogActions ? std::move(analogActions) : rt::make<PxArray<PxActionAnalog>>()) {}

bool PxActionSet::add(PxAction* action) {
    if (!action) return false;
    switch (action->type) {
    case PxInputType::DIGITAL: return addTo(digitalActions, action);
    case PxInputType::ANALOG: return addTo(analogActions, action);
    }
    return false;
}

// Destroys the action only if it was in this set, so a failed remove leaves another set's action
// untouched.
bool PxActionSet::remove(PxAction* action, bool destroy) {
    if (!action) return false;
    // The list may hold the last reference; without this one, destroy() below could run on a freed
    // action.
    rt::Ref<PxAction> keep(action);
    const bool removed = action->type == PxInputType::DIGITAL ? removeFrom(digitalActions, action)
                                                               : removeFrom(analogActions, action);
    if (removed && destroy) action->destroy();
    return removed;
}

// The active flag is read once, so a callback that switches the set off still lets the rest of
// this pass run. If a digital callback destroys the set, the analog list is null by the time it is
// passed on and that half is skipped.
void PxActionSet::update() {
    if (!active) return;
    updateEach(digitalActions);
    updateEach(analogActions);
}

void PxActionSet::destroy() {
    digitalActions = PxDestroyUtil::destroyArray(digitalActions);
    analogActions = PxDestroyUtil::destroyArray(analogActions);
}

// The replacer swaps each object for a small record of chosen fields, so an action's inputs and a
// derived set's extra fields stay out of the text. The set's record still holds the action lists,
// whose entries are shortened by the second branch.
std::string PxActionSet::toJson() const {
    const rt::Json::Replacer replacer = [](const rt::Dynamic&, const rt::Dynamic& value) -> rt::Dynamic {
        if (const auto* set = dynamic_cast<const PxActionSet*>(value.asObject())) {
            auto record = rt::make<rt::Anon>();
            record->set("name", set->name);
            record->set("digitalActions", rt::toDynamic(set->digitalActions));
            record->set("analogActions", rt::toDynamic(set->analogActions));
            record->set("active", set->active);
            return rt::Dynamic(record);
        }
        if (const auto* action = dynamic_cast<const PxAction*>(value.asObject())) {
            auto record = rt::make<rt::Anon>();
            record->set("steamHandle", action->steamHandle);
            record->set("name", action->name);
            record->set("type", rt::toDynamic(action->type));
            return rt::Dynamic(record);
        }
        return value;
    };
    return rt::Json::stringify(rt::Dynamic(this), replacer, "\t");
}

// For example, the name "menu" with digitalActions ["jump", "fire"] and no analog list gives a set
// of two digital actions and an empty analog list. An "active" entry is not read: the new set
// starts active.
rt::Ref<PxActionSet> PxActionSet::fromJson(const rt::Dynamic& data, const PxActionDigital::Callback& callbackDigital,
                                           const PxActionAnalog::Callback& callbackAnalog) {
    if (data.isNull()) return nullptr;
    auto digital = actionsFrom<PxActionDigital>(data.field("digitalActions"), callbackDigital);
    auto analog = actionsFrom<PxActionAnalog>(data.field("analogActions"), callbackAnalog);
    const rt::Dynamic name = data.field("name");
    if (name.isNull()) return nullptr;
    return rt::make<PxActionSet>(name.toString(), digital, analog);
}

void PxActionSet::attachSteamController(int32_t handle, bool attach) {
    attachSteamControllerSub(handle, attach, PxInputType::DIGITAL, digitalActions, nullptr);
    attachSteamControllerSub(handle, attach, PxInputType::ANALOG, nullptr, analogActions);
}

namespace {
// Brings each action to the wanted state for one handle: at most one input is added, and repeating
// a call changes nothing. Actions with a steamHandle of -1 are passed over.
template <class A, class MakeInput>
void attachEach(const rt::Ref<PxArray<A>>& list, int32_t handle, bool attach, MakeInput makeInput) {
    if (!list) return;
    for (size_t i = 0; i < list->items.size(); ++i) {
        rt::Ref<A> action = list->items[i];
        if (!action || action->steamHandle == -1) continue;
        rt::Ref<PxActionInput> found;
        // The search ends before add or remove is called, so the inputs list does not change while
        // it is being walked.
        if (action->inputs)
            for (const rt::Ref<PxActionInput>& input : action->inputs->items)
                if (input && input->device == PxInputDevice::STEAM_CONTROLLER && input->deviceID == handle) found = input;
        if (attach && !found) action->add(makeInput(action->steamHandle).get());
        else if (!attach && found) action->remove(found.get());
    }
}
} // namespace

// Works on the lists passed in, which hide the set's fields of the same names. Only the list
// matching the type is used, so the other may be null. Digital inputs are made for JUST_PRESSED,
// analog ones for PRESSED on either axis.
void PxActionSet::attachSteamControllerSub(int32_t handle, bool attach, PxInputType type,
                                           const DigitalList& digitalActions, const AnalogList& analogActions) {
    using S = PxInputStatus;
    if (type == PxInputType::DIGITAL) {
        attachEach(digitalActions, handle, attach, [handle](int32_t steamHandle) {
            return rt::make<PxActionInputDigitalSteam>(steamHandle, S::JUST_PRESSED, handle);
        });
    } else {
        attachEach(analogActions, handle, attach, [handle](int32_t steamHandle) {
            return rt::make<PxActionInputAnalogSteam>(steamHandle, S::PRESSED, AnalogAxis::EITHER_AXIS, handle);
        });
    }
}

PX_REGISTER(PxActionSet, "pixie.input.actions.PxActionSet") {
    using A = PxActionSet;
    r.implements<IPxDestroyable>();
    r.field("name", &A::name);
    r.field("digitalActions", &A::digitalActions);
    r.field("analogActions", &A::analogActions);
    r.field("active", &A::active);
    r.method("add", &A::add);
    r.method("remove", &A::remove, {rt::Dynamic(true)});
    r.method("update", &A::update);
    r.method("destroy", &A::destroy);
    r.method("toJson", &A::toJson);
    r.staticMethod("fromJson", &A::fromJson, {rt::Dynamic(), rt::Dynamic()});
    r.method("attachSteamController", &A::attachSteamController, {rt::Dynamic(true)});
    r.method("attachSteamControllerSub", &A::attachSteamControllerSub);
    r.constructor<std::string, A::DigitalList, A::AnalogList>({rt::Dynamic(""), rt::Dynamic(), rt::Dynamic()});
}
