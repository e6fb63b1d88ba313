#include "pixie/system/frontEnds/VCRFrontEnd.h"

#include "pixie/PxG.h"
#include "pixie/input/mouse/PxMouse.h"

std::function<void(bool)> VCRFrontEnd::setSystemCursorVisible;

namespace {
// The engine draws its own cursor over a hidden system one, unless the game
// asked for the system cursor; only then is there nothing to swap.
void showSystemCursor(bool show) {
    PxMouse* mouse = PxG::mouse.get();
    if (mouse && mouse->useSystemCursor) return;
    if (VCRFrontEnd::setSystemCursorVisible) VCRFrontEnd::setSystemCursorVisible(show);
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
