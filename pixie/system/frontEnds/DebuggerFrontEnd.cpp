/*
 * Gives scripts the debugger's settings, signals and calls, and defines the one method whose
 * result needs more than an empty body.
 */
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"

#include "pixie/system/debug/watch/TrackerProfile.h"
#include "pixie/system/ui/PxSystemButton.h"
#include "platform/bitmap/BitmapData.h"

// Ignores all its arguments: the handler is neither stored nor called. Callers must be ready for a
// null button.
rt::Ref<PxSystemButton> DebuggerFrontEnd::addButton(PxHorizontalAlign, const rt::Ref<platform::BitmapData>&,
                                                    const rt::Callback<void()>&, bool, bool) {
    return nullptr;
}

PX_REGISTER(DebuggerFrontEnd, "pixie.system.frontEnds.DebuggerFrontEnd") {
    rt::Dynamic none;
    r.field("precision", &DebuggerFrontEnd::precision);
    r.field("toggleKeys", &DebuggerFrontEnd::toggleKeys);
    // Reads go straight to the field, while writes pass through the setter; visible works the same
    // way.
    r.property("drawDebug", &DebuggerFrontEnd::drawDebug, nullptr, &DebuggerFrontEnd::set_drawDebug);
    r.field("drawDebugChanged", &DebuggerFrontEnd::drawDebugChanged);
    r.field("visibilityChanged", &DebuggerFrontEnd::visibilityChanged);
    r.property("visible", &DebuggerFrontEnd::visible, nullptr, &DebuggerFrontEnd::set_visible);
    r.method("setLayout", &DebuggerFrontEnd::setLayout);
    r.method("resetLayout", &DebuggerFrontEnd::resetLayout);
    // Four defaults for five parameters: a script has to give just the alignment.
    r.method("addButton", &DebuggerFrontEnd::addButton, {none, none, rt::Dynamic(false), rt::Dynamic(true)});
    r.method("removeButton", &DebuggerFrontEnd::removeButton, {rt::Dynamic(true)});
    r.method("track", &DebuggerFrontEnd::track, {none});
    r.method("addTrackerProfile", &DebuggerFrontEnd::addTrackerProfile);
}
