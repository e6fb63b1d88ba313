/*
 * Evaluates an action's bound inputs and keeps the list of them. check() does the work and
 * update() merely calls it; as check() is virtual, update() also reaches the derived actions'
 * versions and their callbacks. Inputs are held by reference in a list that addGenericInput()
 * creates again if destroy() has dropped it.
 */
#include "pixie/input/actions/PxAction.h"

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/util/PxDestroyUtil.h"
#include "runtime/Callback.h"

PxAction::PxAction(PxInputType inputType, const std::string& name) : type(inputType), name(name) {}

bool PxAction::check() {
    _x.reset();
    _y.reset();
    // Without a game the tick counts as 0, which equals a new action's _timestamp, so such an
    // action answers false without evaluating.
    const int32_t tick = PxG::game ? PxG::game->ticks : 0;
    if (tick == _timestamp) {
        triggered = _checked;
        return _checked;
    }
    _timestamp = tick;
    _checked = false;
    if (rt::Ref<PxArray<PxActionInput>> list = inputs) {
        std::vector<rt::Ref<PxActionInput>>& items = list->items;
        // Walking backwards lets the erase below shift only entries already visited. The size is
        // tested again because an input's update() or check() may have shortened the list.
        for (size_t j = items.size(); j-- > 0;) {
            if (j >= items.size()) continue;
            rt::Ref<PxActionInput> input = items[j];
            if (!input || input->destroyed) {
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(j));
                continue;
            }
            // The update comes first so that check() judges this evaluation's state.
            input->update();
            if (input->check(this)) _checked = true;
        }
    }
    triggered = _checked;
    return _checked;
}

void PxAction::update() { check(); }

void PxAction::destroy() {
    PxDestroyUtil::destroyArray(inputs);
    inputs = nullptr;
}

PxAction* PxAction::addGenericInput(PxActionInput* input) {
    if (!inputs) inputs = rt::make<PxArray<PxActionInput>>();
    if (input && inputs->indexOf(input) < 0) inputs->push(rt::Ref<PxActionInput>(input));
    return this;
}

bool PxAction::checkExists(PxActionInput* input) const { return inputs && inputs->indexOf(input) >= 0; }

// Only the name and handle count; the type and the bound inputs may differ.
bool PxAction::match(PxAction* other) const {
    return other && name == other->name && steamHandle == other->steamHandle;
}

void PxAction::remove(PxActionInput* input, bool destroy) {
    if (!input) return;
    // The list may hold the last reference, so without this one the erase could free the input
    // before destroy() is called on it.
    rt::Ref<PxActionInput> keep(input);
    if (inputs) {
        const int32_t at = inputs->indexOf(input);
        if (at >= 0) inputs->items.erase(inputs->items.begin() + at);
    }
    if (destroy) input->destroy();
}

void PxAction::removeAll(bool destroy) {
    if (!inputs) return;
    std::vector<rt::Ref<PxActionInput>>& items = inputs->items;
    while (!items.empty()) {
        rt::Ref<PxActionInput> input = std::move(items.back());
        // Each input leaves the list before it is destroyed, so code run by destroy() no longer
        // finds it bound.
        items.pop_back();
        if (destroy && input) input->destroy();
    }
}

std::string PxAction::baseText() const { return "PxAction(" + rt::toDynamic(type).toString() + ") name:" + name; }

std::string PxAction::toString() const { return baseText(); }

PX_REGISTER(PxAction, "pixie.input.actions.PxAction") {
    using A = PxAction;
    r.implements<IPxDestroyable>();
    r.field("type", &A::type);
    r.field("name", &A::name);
    r.field("steamHandle", &A::steamHandle);
    r.field("triggered", &A::triggered);
    r.field("inputs", &A::inputs);
    r.field("_x", &A::_x);
    r.field("_y", &A::_y);
    r.field("_timestamp", &A::_timestamp);
    r.field("_checked", &A::_checked);
    r.field("steamOriginsChanged", &A::steamOriginsChanged);
    r.method("check", &A::check);
    r.method("update", &A::update);
    r.method("destroy", &A::destroy);
    r.method("toString", &A::toString);
    r.method("addGenericInput", &A::addGenericInput);
    r.method("checkExists", &A::checkExists);
    r.method("match", &A::match);
    r.method("remove", &A::remove, {rt::Dynamic(false)});
    r.method("removeAll", &A::removeAll, {rt::Dynamic(true)});
    r.method("getSteamOrigins", &A::getSteamOrigins, {rt::Dynamic()});
    r.method("getFirstSteamOrigin", &A::getFirstSteamOrigin);
}
