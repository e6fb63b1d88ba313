/*
 * Moves one input through its four states. press() and release() pick the next state from
 * `current` alone, and `last` tells update() whether a just state is new or has already had its
 * step.
 */
#include "pixie/input/PxInput.h"

using S = PxInputStatus;

// A repeated press before any update turns JUST_PRESSED into PRESSED.
void PxInput::press() {
    last = current;
    current = S::isPressed(current) ? S::PRESSED : S::JUST_PRESSED;
}

// An input that is already up goes to RELEASED, so a second release ends JUST_RELEASED early.
void PxInput::release() {
    last = current;
    current = S::isPressed(current) ? S::JUST_RELEASED : S::RELEASED;
}

void PxInput::update() {
    // A just state set by an event survives the first update (which records
    // it in `last`) and ages at the second.
    if (current == S::JUST_RELEASED) current = last == S::JUST_RELEASED ? S::RELEASED : S::JUST_RELEASED;
    else if (current == S::JUST_PRESSED) current = last == S::JUST_PRESSED ? S::PRESSED : S::JUST_PRESSED;
    last = current;
}

// Unlike release(), this passes over JUST_RELEASED.
void PxInput::reset() {
    current = S::RELEASED;
    last = S::RELEASED;
}

PX_REGISTER(PxInput, "pixie.input.PxInput") {
    r.field("ID", &PxInput::ID);
    r.field("current", &PxInput::current);
    r.field("last", &PxInput::last);
    r.property("justReleased", &PxInput::get_justReleased);
    r.property("released", &PxInput::get_released);
    r.property("pressed", &PxInput::get_pressed);
    r.property("justPressed", &PxInput::get_justPressed);
    r.method("press", &PxInput::press);
    r.method("release", &PxInput::release);
    r.method("update", &PxInput::update);
    r.method("reset", &PxInput::reset);
    r.method("hasState", &PxInput::hasState);
    r.constructor<int32_t>({rt::Dynamic(0)});
}
