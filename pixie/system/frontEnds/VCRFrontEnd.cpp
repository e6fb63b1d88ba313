#include "pixie/system/frontEnds/VCRFrontEnd.h"

#include "pixie/PxG.h"
#include "pixie/input/mouse/PxMouse.h"
#include "platform/system/Cursor.h"

namespace {
// The engine draws its own cursor over a hidden system one, unless the game
// asked for the system cursor; only then is there nothing to swap.
void showSystemCursor(bool show) {
    PxMouse* mouse = PxG::mouse.get();
    if (mouse && mouse->useSystemCursor) return;
    platform::setSystemCursorVisible(show);
}
} // namespace

void VCRFrontEnd::pause() {
    if (paused) return;
    showSystemCursor(true);
    paused = true;
}

void VCRFrontEnd::resume() {
    if (!paused) return;
    showSystemCursor(false);
    paused = false;
}

PX_REGISTER(VCRFrontEnd, "pixie.system.frontEnds.VCRFrontEnd") {
    r.property("paused", &VCRFrontEnd::get_paused);
    r.field("stepRequested", &VCRFrontEnd::stepRequested);
    r.method("pause", &VCRFrontEnd::pause);
    r.method("resume", &VCRFrontEnd::resume);
}
