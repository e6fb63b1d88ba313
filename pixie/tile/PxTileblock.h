#pragma once
// A sprite whose picture is a rectangle filled with tiles picked at random
// from a tile sheet, with an optional share of empty cells; single tiles
// can be stamped afterwards. Walls and floors of varied stones:
//
//   auto wall = rt::make<PxTileblock>(0, 0, 100, 40);   // grows to whole tiles
//   wall->loadTiles(rt::Dynamic("assets/images/stones.png"), 16, 16, 2);
//   wall->setTile(2, 1, 0);                               // tile 0 at (32, 16)
//
// The collision helpers' camera walls are blocks without tiles: a solid,
// invisible rectangle of their own size.
#include "pixie/PxSprite.h"

#include <cstdint>

class PxTileblock : public PxSprite {
    PX_CLASS(PxTileblock, PxSprite)
public:
    // A transparent width × height graphic of its own, inactive, immovable
    // and not moving.
    explicit PxTileblock(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0);
    explicit PxTileblock(rt::EmptyInit e) : PxSprite(e) {}
    ~PxTileblock() override;

    // Holds the tile frames; stamped onto the block.
    rt::Ref<PxSprite> tileSprite;

    // The graphic cut into tiles (a size of 0 takes the graphic's smaller
    // side), then loadFrames. Nothing happens without a usable graphic.
    rt::Ref<PxTileblock> loadTiles(const rt::Dynamic& tileGraphic, int32_t tileWidth = 0, int32_t tileHeight = 0,
                                   int32_t empties = 0);
    // The block grows to whole tiles and every cell, row by row, gets a
    // random frame, or stays empty with a chance of empties in
    // (frame count + empties). Tiles under one pixel leave the block as it is.
    rt::Ref<PxTileblock> loadFrames(const CollectionRef& tileFrames, int32_t empties = 0);
    // Frame index (modulo the frame count) stamped at the cell (x, y);
    // nothing before tiles were loaded.
    void setTile(int32_t x, int32_t y, int32_t index);
    void destroy() override;

private:
    // stamp(tileSprite, x, y), copying straight when the tile is untransformed.
    void stampTile(int32_t x, int32_t y);
};
