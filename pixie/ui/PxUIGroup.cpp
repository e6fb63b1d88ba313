/*
 * Marks the group as the current focus scope while its members update, and registers the class and
 * its fields for scripts.
 */
#include "pixie/ui/PxUIGroup.h"

#include "pixie/ui/PxUI.h"

PxUIGroup::PxUIGroup(double X, double Y) : PxSpriteGroup(X, Y) {}

void PxUIGroup::update(double elapsed) {
    PxUI::FocusScope scope(this);
    PxSpriteGroup::update(elapsed);
}

PX_REGISTER(PxUIGroup, "pixie.ui.PxUIGroup") {
    r.field("name", &PxUIGroup::name);
    r.field("broadcastToPxUI", &PxUIGroup::broadcastToPxUI);
    r.constructor<double, double>({rt::Dynamic(0), rt::Dynamic(0)});
}
