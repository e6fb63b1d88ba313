#pragma once
// Stand-in for the tilemap base, with just what objects call: the kind tag
// and the tile tests, which the base has no implementation of and refuse
// with an error. The tilemap issue replaces this file in place.
#include "pixie/PxObject.h"

class PxBaseTilemap : public PxObject {
    PX_CLASS(PxBaseTilemap, PxObject)
public:
    PxBaseTilemap();
    explicit PxBaseTilemap(rt::EmptyInit e) : PxObject(e) {}

    // A group is tested member by member; a single object or tilemap needs
    // the per-tile test and throws.
    bool overlaps(PxBasic* objectOrGroup, bool inScreenSpace = false, PxCamera* camera = nullptr) override;
    bool overlapsAt(double x, double y, PxBasic* objectOrGroup, bool inScreenSpace = false,
                    PxCamera* camera = nullptr) override;
    // The per-tile collision hook; always throws in the base.
    virtual bool overlapsWithCallback(PxObject* object, const rt::Dynamic& callback, bool flipCallbackParams = false,
                                      const rt::Ref<PxPoint>& position = nullptr);

    static constexpr const char* NOT_IMPLEMENTED = "overlapsWithCallback must be implemented";
};
