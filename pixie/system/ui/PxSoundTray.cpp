#include "pixie/system/ui/PxSoundTray.h"

#include "platform/display/Stage.h"

PxSoundTray::PxSoundTray() { setVisible(false); }
PxSoundTray::~PxSoundTray() = default;

void PxSoundTray::screenCenter() {
    if (platform::Stage* s = stage()) setX((s->stageWidth() - width()) / 2);
}

PX_REGISTER(PxSoundTray, "pixie.system.ui.PxSoundTray") {
    r.field("active", &PxSoundTray::active);
    r.method("update", &PxSoundTray::update);
    r.method("screenCenter", &PxSoundTray::screenCenter);
}
