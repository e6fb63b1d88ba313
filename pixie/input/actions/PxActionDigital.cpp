/*
 * Binds keys, buttons, the mouse wheel and other input objects to an on/off action and reports its
 * triggered checks to a callback. Each helper wraps its arguments in the matching input type and
 * hands it to add(), which stores it in the base class's list. Evaluation and the per-tick cache
 * belong to PxAction::check(); the override here adds only the callback.
 */
#include "pixie/input/actions/PxActionDigital.h"

#include "pixie/input/actions/PxActionInputDigitalGamepad.h"
#include "pixie/input/actions/PxActionInputDigitalIPxInput.h"
#include "pixie/input/actions/PxActionInputDigitalKeyboard.h"
#include "pixie/input/actions/PxActionInputDigitalMouse.h"
#include "pixie/input/actions/PxActionInputDigitalMouseWheel.h"

PxActionDigital::PxActionDigital(const std::string& name, Callback callback)
    : PxAction(PxInputType::DIGITAL, name), callback(std::move(callback)) {}

PxActionDigital* PxActionDigital::add(PxActionInputDigital* input) {
    addGenericInput(input);
    return this;
}

PxActionDigital* PxActionDigital::addKey(int32_t key, int32_t trigger) {
    // The list takes its own reference before this temporary one ends, which keeps the new input
    // alive.
    return add(rt::make<PxActionInputDigitalKeyboard>(key, trigger).get());
}

PxActionDigital* PxActionDigital::addGamepad(int32_t inputID, int32_t trigger, int32_t gamepadID) {
    return add(rt::make<PxActionInputDigitalGamepad>(inputID, trigger, gamepadID).get());
}

PxActionDigital* PxActionDigital::addMouse(int32_t buttonID, int32_t trigger) {
    return add(rt::make<PxActionInputDigitalMouse>(buttonID, trigger).get());
}

PxActionDigital* PxActionDigital::addMouseWheel(bool positive, int32_t trigger) {
    return add(rt::make<PxActionInputDigitalMouseWheel>(positive, trigger).get());
}

PxActionDigital* PxActionDigital::addInput(rt::Object* input, int32_t trigger) {
    return add(rt::make<PxActionInputDigitalIPxInput>(input, trigger).get());
}

// The callback runs after the result is stored, so it sees triggered already set. Two checks in
// one tick call it twice.
bool PxActionDigital::check() {
    const bool result = PxAction::check();
    if (result && callback) callback(this);
    return result;
}

void PxActionDigital::destroy() {
    // Cleared before the inputs go, so nothing can call it from then on.
    callback = nullptr;
    PxAction::destroy();
}

PX_REGISTER(PxActionDigital, "pixie.input.actions.PxActionDigital") {
    using A = PxActionDigital;
    r.field("callback", &A::callback);
    r.method("add", &A::add);
    r.method("addKey", &A::addKey);
    // Only the gamepad id may be left out; trigger has no default in any of these bindings.
    r.method("addGamepad", &A::addGamepad, {rt::Dynamic(PxInputDeviceID::FIRST_ACTIVE)});
    r.method("addMouse", &A::addMouse);
    r.method("addMouseWheel", &A::addMouseWheel);
    r.method("addInput", &A::addInput);
    r.method("check", &A::check);
    r.method("destroy", &A::destroy);
    r.constructor<std::string, A::Callback>({rt::Dynamic(""), rt::Dynamic()});
}
