#pragma once
// Two-colour grids of rectangular cells painted into a bitmap: a
// checkerboard (each row starts with the colour the row before did not) or,
// without alternating, vertical stripes. The last column and row run past
// the edges and are clipped. A size (-1: the game's) smaller than one cell
// gives no grid from create and overlay, and cells below one pixel give no
// cells at all.
#include "pixie/PxSprite.h"
#include "runtime/Reflect.h"

#include <cstdint>

class PxGridOverlay : public rt::Object {
    PX_CLASS(PxGridOverlay, rt::Object)
public:
    // A new sprite showing the grid, or null.
    static rt::Ref<PxSprite> create(int32_t cellWidth, int32_t cellHeight, int32_t width = -1, int32_t height = -1,
                                    bool alternate = true, uint32_t color1 = 0xffe7e6e6,
                                    uint32_t color2 = 0xffd9d5d5);
    // The grid copied over the sprite's bitmap with alpha merged (the
    // translucent default colours blend with what is below); the sprite,
    // or null.
    static rt::Ref<PxSprite> overlay(const rt::Ref<PxSprite>& sprite, int32_t cellWidth, int32_t cellHeight,
                                     int32_t width = -1, int32_t height = -1, bool alternate = true,
                                     uint32_t color1 = 0x88e7e6e6, uint32_t color2 = 0x88d9d5d5);
    static rt::Ref<platform::BitmapData> createGrid(int32_t cellWidth, int32_t cellHeight, int32_t width,
                                                    int32_t height, bool alternate, uint32_t color1,
                                                    uint32_t color2);

private:
    PxGridOverlay() = default;
};
