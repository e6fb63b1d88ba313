/*
 * Turns raw mouse events into clicks on an icon. The constructor hooks four listeners; a press
 * sets _mouseDown, and a release acts only when it finds that flag set and the button enabled,
 * flipping toggled before it calls upHandler. Hovering changes alpha by relative steps, while
 * set_toggled() writes fixed values. destroy() unhooks the listeners and drops the references.
 */
#include "pixie/system/ui/PxSystemButton.h"

#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "runtime/Dynamic.h"

namespace {
using platform::MouseEvent;
}

PxSystemButton::PxSystemButton(const rt::Ref<platform::BitmapData>& icon, Handler handler, bool toggle) {
    // Without an icon, _icon stays null until changeIcon() is called.
    if (icon) changeIcon(icon);
    upHandler = std::move(handler);
    toggleMode = toggle;
    // The listeners call back through a weak handle: they belong to the
    // button itself and must not keep it alive.
    auto on = [this](void (PxSystemButton::*method)()) {
        return [self = rt::Weak<PxSystemButton>(this), method](platform::Event&) {
            if (rt::Ref<PxSystemButton> b = self.lock()) ((*b).*method)();
        };
    };
    listeners_[0] = addEventListener(MouseEvent::MOUSE_UP, on(&PxSystemButton::onMouseUp));
    listeners_[1] = addEventListener(MouseEvent::MOUSE_DOWN, on(&PxSystemButton::onMouseDown));
    listeners_[2] = addEventListener(MouseEvent::MOUSE_OUT, on(&PxSystemButton::onMouseOut));
    listeners_[3] = addEventListener(MouseEvent::MOUSE_OVER, on(&PxSystemButton::onMouseOver));
}

PxSystemButton::~PxSystemButton() = default;

bool PxSystemButton::set_toggled(bool value) {
    if (toggleMode) setAlpha(value ? 0.3 : 1.0);
    return toggled = value;
}

void PxSystemButton::changeIcon(const rt::Ref<platform::BitmapData>& icon) {
    // The old bitmap must leave the child list before _icon is overwritten, as _icon is the handle
    // used to remove it.
    if (_icon) removeChild(_icon.get());
    _icon = rt::make<platform::Bitmap>(icon);
    addChild(_icon);
}

void PxSystemButton::destroy() {
    for (platform::ListenerId& id : listeners_) {
        if (id) removeEventListener(id);
        // Zeroed ids make a second destroy() skip the removal.
        id = 0;
    }
    _icon = nullptr;
    upHandler = nullptr;
}

void PxSystemButton::onMouseDown() { _mouseDown = true; }

void PxSystemButton::onMouseUp() {
    if (!enabled || !_mouseDown) return;
    set_toggled(!toggled);
    // Cleared before the handler runs, so one press gives at most one call even if the handler
    // causes another release.
    _mouseDown = false;
    // The handler may destroy the button (a close button ends its window).
    rt::Ref<PxSystemButton> keep(this);
    // A copy is called, so a destroy() inside the handler can null upHandler without ending the
    // callable that is running.
    if (Handler handler = upHandler) handler();
}

void PxSystemButton::onMouseOver() {
    if (enabled) setAlpha(alpha() - 0.2);
}

void PxSystemButton::onMouseOut() {
    if (enabled) setAlpha(alpha() + 0.2);
}

PX_REGISTER(PxSystemButton, "pixie.system.ui.PxSystemButton") {
    r.implements<IPxDestroyable>();
    r.field("upHandler", &PxSystemButton::upHandler);
    r.field("enabled", &PxSystemButton::enabled);
    r.field("toggleMode", &PxSystemButton::toggleMode);
    // Writes by name go through set_toggled(), so alpha follows the state.
    r.property("toggled", &PxSystemButton::toggled, nullptr, &PxSystemButton::set_toggled);
    r.method("set_toggled", &PxSystemButton::set_toggled);
    r.method("changeIcon", &PxSystemButton::changeIcon);
    r.method("destroy", &PxSystemButton::destroy);
    r.method("onMouseUp", &PxSystemButton::onMouseUp);
    r.method("onMouseDown", &PxSystemButton::onMouseDown);
    r.method("onMouseOver", &PxSystemButton::onMouseOver);
    r.method("onMouseOut", &PxSystemButton::onMouseOut);
    r.constructor<rt::Ref<platform::BitmapData>, PxSystemButton::Handler, bool>(
        {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(false)});
}
