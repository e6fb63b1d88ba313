#pragma once
// PxG.debugger: the in-game debugger's controls. Built without the
// debugger: the setters store their value, nothing is drawn and nothing is
// announced.
#include "pixie/util/PxSignal.h"
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

class TrackerProfile;

class DebuggerFrontEnd : public rt::Object {
    PX_CLASS(DebuggerFrontEnd, rt::Object)
public:
    // Decimal places the watch window would show.
    int precision = 3;
    // F2, grave accent, backslash.
    rt::Ref<rt::Array> toggleKeys = rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{113, 192, 220});
    bool drawDebug = false;
    rt::Ref<PxSignal0> drawDebugChanged = rt::make<PxSignal0>();
    rt::Ref<PxSignal0> visibilityChanged = rt::make<PxSignal0>();
    bool visible = false;

    bool set_drawDebug(bool value) { return drawDebug = value; }
    bool set_visible(bool value) { return visible = value; }

    void setLayout(rt::Dynamic layout) {}
    void resetLayout() {}
    rt::Dynamic addButton(rt::Dynamic alignment, rt::Dynamic icon, rt::Dynamic upHandler, rt::Dynamic toggleMode,
                          rt::Dynamic updateLayout) {
        return rt::Dynamic();
    }
    void removeButton(rt::Dynamic button, rt::Dynamic updateLayout) {}
    void track(rt::Dynamic objectOrClass, rt::Dynamic windowTitle) {}
    void addTrackerProfile(const rt::Ref<TrackerProfile>& profile) {}
};
