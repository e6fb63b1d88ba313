#include "pixie/input/gamepad/PxGamepadManager.h"

PX_REGISTER(PxGamepadManager, "pixie.input.gamepad.PxGamepadManager") {
    r.method("destroy", &PxGamepadManager::destroy);
    r.method("reset", &PxGamepadManager::reset);
    r.method("update", &PxGamepadManager::update);
    r.method("onFocus", &PxGamepadManager::onFocus);
    r.method("onFocusLost", &PxGamepadManager::onFocusLost);
}
