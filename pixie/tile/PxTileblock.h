#pragma once
// Stand-in for the tile block, with just what the collision helpers' camera
// walls need: a solid, invisible block of its own size. The tilemap issue
// replaces this file in place.
#include "pixie/PxSprite.h"

#include <cstdint>

class PxTileblock : public PxSprite {
    PX_CLASS(PxTileblock, PxSprite)
public:
    // A transparent width × height graphic of its own, inactive, immovable
    // and not moving: a wall that other objects are separated from.
    explicit PxTileblock(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0);
    explicit PxTileblock(rt::EmptyInit e) : PxSprite(e) {}
};
