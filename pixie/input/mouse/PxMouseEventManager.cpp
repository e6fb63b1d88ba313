#include "pixie/input/mouse/PxMouseEventManager.h"

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"

PxMouseEventManager::PxMouseEventManager() {
    set_visible(false);
    // The signal holds this manager through the bound method; the manager
    // keeps no handle on its own listener, so no cycle forms.
    if (PxG::signals) PxG::signals->preStateSwitch->add(rt::bindMethod(this, &PxMouseEventManager::removeAll));
}

PxMouseEventManager::~PxMouseEventManager() = default;

void PxMouseEventManager::destroy() {
    if (PxG::signals) PxG::signals->preStateSwitch->remove(rt::bindMethod(this, &PxMouseEventManager::removeAll));
    PxBasic::destroy();
}

PX_REGISTER(PxMouseEventManager, "pixie.input.mouse.PxMouseEventManager") {
    r.method("removeAll", &PxMouseEventManager::removeAll);
}
