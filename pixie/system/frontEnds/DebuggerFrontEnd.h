#pragma once
// PxG.debugger: the in-game debugger's controls. Built without the
// debugger: the setters store their value, nothing is drawn and nothing is
// announced.
#include "pixie/system/debug/PxDebuggerLayout.h"
#include "pixie/util/PxHorizontalAlign.h"
#include "pixie/util/PxSignal.h"
#include "runtime/Callback.h"
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

namespace platform {
class BitmapData;
}
class PxSystemButton;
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

    void setLayout(PxDebuggerLayout layout) {}
    void resetLayout() {}
    // No debugger to put the button on: none is made.
    rt::Ref<PxSystemButton> addButton(PxHorizontalAlign alignment, const rt::Ref<platform::BitmapData>& icon,
                                      const rt::Callback<void()>& upHandler, bool toggleMode = false,
                                      bool updateLayout = true);
    void removeButton(const rt::Ref<PxSystemButton>& button, bool updateLayout = true) {}
    void track(rt::Dynamic objectOrClass, rt::Dynamic windowTitle) {}
    void addTrackerProfile(const rt::Ref<TrackerProfile>& profile) {}
};
