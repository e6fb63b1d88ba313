#pragma once
// What a tilemap knows of one tile index: the directions it collides in
// (PxDirectionFlags, ANY 0x1111; NONE lets everything through), the
// function called when something touches such a tile, and the class that
// function is limited to (null: any object). A concrete tilemap makes one
// per index of its graphic; the base only reads and sets them.
#include "pixie/util/PxDirectionFlags.h"
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <cstdint>

class PxTileObject : public rt::Object {
    PX_CLASS(PxTileObject, rt::Object)
public:
    explicit PxTileObject(int32_t allowCollisions = PxDirectionFlags::ANY) : allowCollisions(allowCollisions) {}
    explicit PxTileObject(rt::EmptyInit e) : rt::Object(e) {}

    int32_t allowCollisions = PxDirectionFlags::ANY;
    rt::Dynamic callbackFunction;
    rt::Dynamic filter;
};
