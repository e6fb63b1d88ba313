/*
 * Translates the trigger into questions to the global keyboard each time check is called, keeping
 * nothing between calls.
 */
#include "pixie/input/actions/PxActionInputDigitalKeyboard.h"

#include "pixie/PxG.h"
#include "pixie/input/PxInputStatus.h"
#include "pixie/input/keyboard/PxKeyboard.h"

bool PxActionInputDigitalKeyboard::check(PxAction*) {
    using S = PxInputStatus;
    const PxKeyboard* keys = PxG::keys.get();
    // Without a keyboard even a RELEASED trigger fails to match.
    if (!keys) return false;
    // Asked state by state, as the key lists answer ANY and NONE per state.
    switch (trigger) {
    // A key in its first step is JUST_PRESSED, not PRESSED, so both are asked or the binding would
    // miss that step.
    case S::PRESSED: return keys->checkStatus(inputID, S::PRESSED) || keys->checkStatus(inputID, S::JUST_PRESSED);
    case S::RELEASED:
        return keys->checkStatus(inputID, S::RELEASED) || keys->checkStatus(inputID, S::JUST_RELEASED);
    case S::JUST_PRESSED: return keys->checkStatus(inputID, S::JUST_PRESSED);
    case S::JUST_RELEASED: return keys->checkStatus(inputID, S::JUST_RELEASED);
    default: return false;
    }
}

PX_REGISTER(PxActionInputDigitalKeyboard, "pixie.input.actions.PxActionInputDigitalKeyboard") {
    r.constructor<int32_t, int32_t>();
}
