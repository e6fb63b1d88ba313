/*
 * Registers the fields of the controller record with reflection, so they can be reached by name.
 */
#include "pixie/input/actions/PxSteamControllerMetadata.h"

PX_REGISTER(PxSteamControllerMetadata, "pixie.input.actions.PxSteamControllerMetadata") {
    using M = PxSteamControllerMetadata;
    r.field("handle", &M::handle);
    r.field("actionSet", &M::actionSet);
    r.field("active", &M::active);
    r.field("connected", &M::connected);
}
