#include "pixie/tile/PxBaseTilemap.h"

#include "pixie/PxCamera.h"
#include "pixie/group/PxTypedGroup.h"
#include "runtime/Callback.h"
#include "runtime/Error.h"

PxBaseTilemap::PxBaseTilemap() { pixieType = TYPE_TILEMAP; }

bool PxBaseTilemap::overlaps(PxBasic* objectOrGroup, bool inScreenSpace, PxCamera* camera) {
    if (PxTypedGroupBase* group = PxTypedGroupBase::resolveGroup(objectOrGroup))
        return PxTypedGroupBase::overlaps(rt::bindMethod(this, &PxObject::overlapsCallback), group, 0, 0,
                                          inScreenSpace, camera);
    throw rt::Error(NOT_IMPLEMENTED);
}

bool PxBaseTilemap::overlapsAt(double x, double y, PxBasic* objectOrGroup, bool inScreenSpace, PxCamera* camera) {
    if (PxTypedGroupBase* group = PxTypedGroupBase::resolveGroup(objectOrGroup))
        return PxTypedGroupBase::overlaps(rt::bindMethod(this, &PxObject::overlapsAtCallback), group, x, y,
                                          inScreenSpace, camera);
    throw rt::Error(NOT_IMPLEMENTED);
}

bool PxBaseTilemap::overlapsWithCallback(PxObject*, const rt::Dynamic&, bool, const rt::Ref<PxPoint>&) {
    throw rt::Error(NOT_IMPLEMENTED);
}

PX_REGISTER(PxBaseTilemap, "pixie.tile.PxBaseTilemap") {
    rt::Dynamic none;
    r.method("overlapsWithCallback", &PxBaseTilemap::overlapsWithCallback, {rt::Dynamic(false), none});
}
