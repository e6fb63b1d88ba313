/*
 * Keeps the input managers in order and passes the engine's events on to them. addObject() and
 * replace() fill the list; the event methods go through each(), which calls one method on the
 * entries that are input managers.
 */
#include "pixie/system/frontEnds/InputFrontEnd.h"

#include "runtime/Callback.h"

rt::Object* InputFrontEnd::addObject(rt::Object* input) {
    if (!input) return nullptr;
    // Compares names rather than objects, so a second instance of a class already in the list is
    // turned away as well.
    const std::string& name = input->getClass().simpleName();
    for (const auto& m : list)
        if (m && m->getClass().simpleName() == name) return input;
    list.emplace_back(input);
    return input;
}

rt::Object* InputFrontEnd::replace(rt::Object* old, rt::Object* replacement) {
    for (auto& m : list) {
        if (m.get() == old) {
            // Takes over the old entry's place in the order. There is no name check here, and the
            // old manager is not destroyed, just released by the list.
            m = replacement;
            return replacement;
        }
    }
    return nullptr;
}

// Managers may add managers while they are driven: the length is read again
// before every step.
template <class F>
void InputFrontEnd::each(F f) {
    for (size_t i = 0; i < list.size(); ++i) {
        // Keeps the manager alive during its call, even if the call replaces it in the list.
        rt::Ref<rt::Object> keep = list[i];
        if (auto* m = asManager(keep.get())) f(*m);
    }
}

void InputFrontEnd::reset() {
    each([](IPxInputManager& m) { m.reset(); });
}
void InputFrontEnd::update() {
    each([](IPxInputManager& m) { m.update(); });
}
void InputFrontEnd::onFocus() {
    each([](IPxInputManager& m) { m.onFocus(); });
}
void InputFrontEnd::onFocusLost() {
    each([](IPxInputManager& m) { m.onFocusLost(); });
}
void InputFrontEnd::onStateSwitch() {
    if (resetOnStateSwitch) reset();
}
void InputFrontEnd::destroy() {
    // The entries stay in the list afterwards; this does not empty it.
    each([](IPxInputManager& m) { m.destroy(); });
}

rt::Ref<rt::Array> InputFrontEnd::get_list() {
    auto a = rt::make<rt::Array>();
    for (const auto& m : list) a->push(rt::Dynamic(m));
    return a;
}

PX_REGISTER(InputFrontEnd, "pixie.system.frontEnds.InputFrontEnd") {
    r.property("list", &InputFrontEnd::get_list);
    r.field("resetOnStateSwitch", &InputFrontEnd::resetOnStateSwitch);
    r.method("add", &InputFrontEnd::addObject);
    r.method("replace", &InputFrontEnd::replace);
    r.method("reset", &InputFrontEnd::reset);
    r.method("update", &InputFrontEnd::update);
    r.method("onFocus", &InputFrontEnd::onFocus);
    r.method("onFocusLost", &InputFrontEnd::onFocusLost);
    r.method("onStateSwitch", &InputFrontEnd::onStateSwitch);
    r.method("destroy", &InputFrontEnd::destroy);
}
