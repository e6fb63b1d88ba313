/*
 * Publishes the tile record's three fields and its constructor to reflection, with ANY as the
 * argument's default.
 */
#include "pixie/tile/PxTileObject.h"

PX_REGISTER(PxTileObject, "pixie.tile.PxTileObject") {
    r.field("allowCollisions", &PxTileObject::allowCollisions);
    r.field("callbackFunction", &PxTileObject::callbackFunction);
    r.field("filter", &PxTileObject::filter);
    r.constructor<int32_t>({rt::Dynamic(PxDirectionFlags::ANY)});
}
