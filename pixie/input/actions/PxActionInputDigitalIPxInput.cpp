/*
 * Answers the trigger straight from another object's predicates, so there is no state to update.
 */
#include "pixie/input/actions/PxActionInputDigitalIPxInput.h"

#include "pixie/input/PxInputStatus.h"
#include "runtime/Callback.h"

PxActionInputDigitalIPxInput::PxActionInputDigitalIPxInput(rt::Object* input, int32_t trigger)
    : PxActionInputDigital(PxInputDevice::IPXINPUT_OBJECT, 0, trigger), input_(dynamic_cast<IPxInput*>(input)) {
    // The raw pointer used by check stays valid only through this reference; it is not taken when
    // the cast fails.
    if (input_) inputObject_ = input;
}

bool PxActionInputDigitalIPxInput::check(PxAction*) {
    using S = PxInputStatus;
    if (!input_) return false;
    switch (trigger) {
    // The just states are accepted too, so PRESSED and RELEASED match on the very evaluation where
    // the change is reported.
    case S::PRESSED: return input_->get_pressed() || input_->get_justPressed();
    case S::RELEASED: return !input_->get_pressed() || input_->get_justReleased();
    case S::JUST_PRESSED: return input_->get_justPressed();
    case S::JUST_RELEASED: return input_->get_justReleased();
    default: return false;
    }
}

void PxActionInputDigitalIPxInput::destroy() {
    PxActionInputDigital::destroy();
    // Cleared along with the reference, so a later check returns false instead of reaching a freed
    // object.
    input_ = nullptr;
    inputObject_ = nullptr;
}

PX_REGISTER(PxActionInputDigitalIPxInput, "pixie.input.actions.PxActionInputDigitalIPxInput") {
    using P = PxActionInputDigitalIPxInput;
    r.property("input", &P::get_inputObject);
    r.constructor<rt::Object*, int32_t>();
}
