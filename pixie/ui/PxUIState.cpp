/*
 * Keeps a weak reference to the widget that holds the pointer, and puts off its release until
 * update finds the mouse button up.
 */
#include "pixie/ui/PxUIState.h"

#include "pixie/PxBasic.h"
#include "pixie/PxG.h"
#include "pixie/input/mouse/PxMouse.h"

PxUIState::PxUIState(rt::Ref<TransitionData> in, rt::Ref<TransitionData> out)
    : PxTransitionableState(std::move(in), std::move(out)) {}

void PxUIState::getEvent(const std::string&, rt::Object*, const rt::Dynamic&, const rt::Ref<rt::Array>&) {}

void PxUIState::forceFocus(bool b, PxBasic* thing) {
    if (b) {
        // Taking the focus also cancels a pending release, which would otherwise clear the new
        // holder.
        _focus = thing;
        _focusReleasing = false;
        return;
    }
    PxBasic* holder = _focus.get();
    // A release naming some other widget is ignored.
    if (holder && (!thing || thing == holder)) _focusReleasing = true;
}

PxBasic* PxUIState::get_focus() const { return _focus.get(); }

void PxUIState::update(double elapsed) {
    // Members update before the focus is dropped, so in the frame of the mouse release they still
    // find the holder in place.
    PxTransitionableState::update(elapsed);
    if (_focusReleasing && !(PxG::mouse && PxG::mouse->get_pressed())) {
        _focus = nullptr;
        _focusReleasing = false;
    }
}

void PxUIState::destroy() {
    _focus = nullptr;
    _focusReleasing = false;
    PxTransitionableState::destroy();
}

PX_REGISTER(PxUIState, "pixie.ui.PxUIState") {
    using S = PxUIState;
    const rt::Dynamic none;
    r.field("_focusReleasing", &S::_focusReleasing);
    r.property("focus", &S::get_focus);
    r.method("getEvent", &S::getEvent);
    r.method("forceFocus", &S::forceFocus);
    r.constructor<rt::Ref<TransitionData>, rt::Ref<TransitionData>>({none, none});
}
