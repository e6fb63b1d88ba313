#include "pixie/input/mouse/PxMouse.h"

#include "platform/display/DisplayObject.h"

PxMouse::PxMouse(platform::DisplayObjectContainer* cursorContainer) : _cursorContainer(cursorContainer) {}
PxMouse::~PxMouse() = default;

void PxMouse::destroy() {
    destroyed = true;
    _cursorContainer = nullptr;
}

PX_REGISTER(PxMouse, "pixie.input.mouse.PxMouse") {
    r.field("x", &PxMouse::x);
    r.field("y", &PxMouse::y);
    r.field("screenX", &PxMouse::screenX);
    r.field("screenY", &PxMouse::screenY);
    r.field("useSystemCursor", &PxMouse::useSystemCursor);
    r.field("enabled", &PxMouse::enabled);
    r.method("destroy", &PxMouse::destroy);
    r.method("reset", &PxMouse::reset);
    r.method("update", &PxMouse::update);
    r.method("onFocus", &PxMouse::onFocus);
    r.method("onFocusLost", &PxMouse::onFocusLost);
}
