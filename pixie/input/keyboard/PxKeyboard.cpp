#include "pixie/input/keyboard/PxKeyboard.h"

PX_REGISTER(PxKeyboard, "pixie.input.keyboard.PxKeyboard") {
    r.field("enabled", &PxKeyboard::enabled);
    r.method("destroy", &PxKeyboard::destroy);
    r.method("reset", &PxKeyboard::reset);
    r.method("update", &PxKeyboard::update);
    r.method("onFocus", &PxKeyboard::onFocus);
    r.method("onFocusLost", &PxKeyboard::onFocusLost);
}
