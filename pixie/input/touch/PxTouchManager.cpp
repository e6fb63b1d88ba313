#include "pixie/input/touch/PxTouchManager.h"

PX_REGISTER(PxTouchManager, "pixie.input.touch.PxTouchManager") {
    r.method("destroy", &PxTouchManager::destroy);
    r.method("reset", &PxTouchManager::reset);
    r.method("update", &PxTouchManager::update);
    r.method("onFocus", &PxTouchManager::onFocus);
    r.method("onFocusLost", &PxTouchManager::onFocusLost);
}
