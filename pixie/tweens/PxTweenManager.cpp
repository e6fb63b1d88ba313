#include "pixie/tweens/PxTweenManager.h"

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"

PxTweenManager::PxTweenManager() {
    set_visible(false);
    // The signal holds this manager through the bound method; the manager
    // keeps no handle on its own listener, so no cycle forms.
    if (PxG::signals) PxG::signals->preStateSwitch->add(rt::bindMethod(this, &PxTweenManager::clear));
}

PxTweenManager::~PxTweenManager() = default;

void PxTweenManager::destroy() {
    if (PxG::signals) PxG::signals->preStateSwitch->remove(rt::bindMethod(this, &PxTweenManager::clear));
    PxBasic::destroy();
}

PX_REGISTER(PxTweenManager, "pixie.tweens.PxTweenManager") {
    r.method("clear", &PxTweenManager::clear);
}
