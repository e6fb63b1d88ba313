#pragma once
// The widget kit's page group (one per tab of a tab menu, named after its
// tab) and the kit's two front doors:
//
// - event(id, sender, data, params) hands a widget's report to the deepest
//   open state or sub-state, when that one is a PxUIState (its getEvent).
//   Widgets send only for the user's edits, never for values set in code.
// - forceFocus(b, thing) asks that state to let `thing` hold the pointer
//   (b true) or let go (b false); pointerTaken(widget) is what every kit
//   widget asks before it reacts to the pointer.
#include "pixie/ui/PxUIGroup.h"
#include "runtime/Dynamic.h"

#include <string>

class PxBasic;
class PxCamera;
class PxObject;
class PxUIState;

class PxUI : public PxUIGroup {
    PX_CLASS(PxUI, PxUIGroup)
public:
    // `parent` is the tab menu (or group) the page belongs to; only kept.
    explicit PxUI(PxUIGroup* parent = nullptr, double x = 0, double y = 0);

    rt::Ref<PxUIGroup> get_parent() const { return rt::Ref<PxUIGroup>(_parent.get()); }
    rt::Weak<PxUIGroup> _parent;

    // The deepest open state or sub-state when it is a widget-kit state.
    static PxUIState* currentState();
    static void event(const std::string& id, rt::Object* sender, const rt::Dynamic& data = {},
                      const rt::Ref<rt::Array>& params = nullptr);
    static void forceFocus(bool b, PxBasic* thing);
    // True while another widget holds the pointer: the caller is not the
    // holder nor updated by it.
    static bool pointerTaken();

    // Whether the pointer is over the object as each of its cameras sees
    // it (its scroll factor applied); a group answers for its existing
    // members.
    static bool pointerOver(PxBasic* objectOrGroup);
    // The pointer in the object's own screen space on `camera` (x less the
    // camera's scroll by the object's scroll factor); false without a mouse.
    static bool pointerOn(PxObject* object, PxCamera* camera, double& localX, double& localY);

    // Held while a group that holds the focus updates its members.
    struct FocusScope {
        explicit FocusScope(PxBasic* group);
        ~FocusScope();
        FocusScope(const FocusScope&) = delete;
        FocusScope& operator=(const FocusScope&) = delete;
        bool inside = false;
    };
    static int32_t _focusDepth;
};
