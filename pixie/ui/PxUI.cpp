/*
 * Routes widget reports and pointer focus requests to the deepest open state, and answers where
 * the pointer is relative to objects and groups. The event and focus calls start from currentState
 * and do nothing when it returns null. The focus depth is shared by all widgets: a FocusScope
 * raises it while the focus holder updates its members, and that lets them past pointerTaken.
 */
#include "pixie/ui/PxUI.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxSubState.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/ui/PxUIState.h"

int32_t PxUI::_focusDepth = 0;

PxUI::PxUI(PxUIGroup* parent, double X, double Y) : PxUIGroup(X, Y), _parent(parent) {}

PxUIState* PxUI::currentState() {
    if (!PxG::game) return nullptr;
    PxState* state = PxG::game->_state.get();
    while (state && state->subState) state = state->subState.get();
    // An ordinary sub-state open over a kit state gives null here, so reports are dropped rather
    // than passed to the state beneath.
    return dynamic_cast<PxUIState*>(state);
}

void PxUI::event(const std::string& id, rt::Object* sender, const rt::Dynamic& data, const rt::Ref<rt::Array>& params) {
    PxUIState* state = currentState();
    if (!state) return;
    // The handler may close the state or remove the widget, so both are kept alive until it
    // returns.
    rt::Ref<PxUIState> keep(state);
    rt::Ref<rt::Object> keepSender(sender);
    state->getEvent(id, sender, data, params ? params : rt::make<rt::Array>());
}

void PxUI::forceFocus(bool b, PxBasic* thing) {
    if (PxUIState* state = currentState()) state->forceFocus(b, thing);
}

bool PxUI::pointerTaken() {
    PxUIState* state = currentState();
    return state && state->get_focus() && _focusDepth == 0;
}

PxUI::FocusScope::FocusScope(PxBasic* group) {
    PxUIState* state = currentState();
    inside = state && group && state->get_focus() == group;
    // The destructor relies on the remembered flag, not on a new focus test, so the count stays
    // balanced even if the focus moves during the update.
    if (inside) ++_focusDepth;
}

PxUI::FocusScope::~FocusScope() {
    if (inside) --_focusDepth;
}

bool PxUI::pointerOn(PxObject* object, PxCamera* camera, double& localX, double& localY) {
    PxMouse* mouse = PxG::mouse.get();
    if (!mouse || !object) return false;
    PxPointer::PointRef pointer = mouse->getScreenPosition(camera);
    PxObject::PointRef at = object->getScreenPosition(nullptr, camera);
    localX = pointer->x() - at->x();
    localY = pointer->y() - at->y();
    pointer->put();
    at->put();
    return true;
}

bool PxUI::pointerOver(PxBasic* objectOrGroup) {
    if (!objectOrGroup || !objectOrGroup->exists) return false;
    if (PxTypedGroupBase* group = PxTypedGroupBase::resolveGroup(objectOrGroup)) {
        for (int32_t i = 0; group->members && i < group->length; ++i) {
            // A reference is held while the member is tested.
            rt::Ref<PxBasic> member = group->members->items[static_cast<size_t>(i)];
            if (member && pointerOver(member.get())) return true;
        }
        return false;
    }
    auto* object = dynamic_cast<PxObject*>(objectOrGroup);
    if (!object) return false;
    rt::Ref<PxCameraList> cameras = object->get_cameras();
    for (size_t c = 0; cameras && c < cameras->items.size(); ++c) {
        double lx = 0, ly = 0;
        // The far edges are exclusive: at width 80, localX 79.5 hits and 80 does not.
        if (pointerOn(object, cameras->items[c].get(), lx, ly) && lx >= 0 && ly >= 0 && lx < object->get_width() &&
            ly < object->get_height())
            return true;
    }
    return false;
}

PX_REGISTER(PxUI, "pixie.ui.PxUI") {
    const rt::Dynamic none, zero(0);
    r.property("parent", &PxUI::get_parent);
    r.staticMethod("event", &PxUI::event, {none, none});
    r.staticMethod("forceFocus", &PxUI::forceFocus);
    r.staticMethod("pointerTaken", &PxUI::pointerTaken);
    r.constructor<PxUIGroup*, double, double>({none, zero, zero});
}
