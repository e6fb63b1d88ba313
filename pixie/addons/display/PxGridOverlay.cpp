/*
 * Paints cells of two colours into a bitmap, then either wraps that bitmap in a new sprite or
 * merges it over the pixels of an existing one. Both of those paths settle the size first and
 * return null before a bitmap is made. A direct call to createGrid skips that step and takes its
 * width and height literally.
 */
#include "pixie/addons/display/PxGridOverlay.h"

#include "pixie/PxG.h"
#include "platform/bitmap/BitmapData.h"

namespace {
// The game's size for -1; false when the area holds less than one cell (or
// the cells are below one pixel, which would never advance).
bool gridSize(int32_t cellWidth, int32_t cellHeight, int32_t& width, int32_t& height) {
    // The references hand the settled size back to the caller. Only exactly -1 is replaced; a size
    // of 0 stays as it is and fails the test below, because a cell measures at least 1.
    if (width == -1) width = PxG::width;
    if (height == -1) height = PxG::height;
    return cellWidth >= 1 && cellHeight >= 1 && width >= cellWidth && height >= cellHeight;
}
} // namespace

rt::Ref<platform::BitmapData> PxGridOverlay::createGrid(int32_t cellWidth, int32_t cellHeight, int32_t width,
                                                        int32_t height, bool alternate, uint32_t color1,
                                                        uint32_t color2) {
    auto grid = rt::make<platform::BitmapData>(width, height, true);
    if (cellWidth < 1 || cellHeight < 1) return grid;
    // 64-bit steps: a position past the last cell must not wrap around.
    bool oddRow = false;
    // With a height of 100 and cells of 32, rows start at 0, 32, 64 and 96, and the last is
    // clipped to 4 pixels. When the height is a multiple of the cell height, the final row starts
    // on the edge and paints nothing.
    for (int64_t y = 0; y <= height; y += cellHeight, oddRow = !oddRow) {
        // The cell in row 1, column 1 gets color1 when alternating, because its row starts with
        // color2, and color2 when not.
        bool second = alternate && oddRow;
        for (int64_t x = 0; x <= width; x += cellWidth, second = !second)
            grid->fillRect(platform::Rectangle(double(x), double(y), cellWidth, cellHeight), second ? color2 : color1);
    }
    return grid;
}

rt::Ref<PxSprite> PxGridOverlay::create(int32_t cellWidth, int32_t cellHeight, int32_t width, int32_t height,
                                        bool alternate, uint32_t color1, uint32_t color2) {
    if (!gridSize(cellWidth, cellHeight, width, height)) return nullptr;
    auto grid = createGrid(cellWidth, cellHeight, width, height, alternate, color1, color2);
    auto sprite = rt::make<PxSprite>();
    sprite->set_pixels(grid);
    return sprite;
}

rt::Ref<PxSprite> PxGridOverlay::overlay(const rt::Ref<PxSprite>& sprite, int32_t cellWidth, int32_t cellHeight,
                                         int32_t width, int32_t height, bool alternate, uint32_t color1,
                                         uint32_t color2) {
    if (!gridSize(cellWidth, cellHeight, width, height)) return nullptr;
    auto grid = createGrid(cellWidth, cellHeight, width, height, alternate, color1, color2);
    // A null sprite is passed straight back as null, and the grid made for it is dropped.
    if (sprite) {
        if (rt::Ref<platform::BitmapData> pixels = sprite->get_pixels())
            pixels->copyPixels(*grid, grid->rect(), platform::Point(0, 0), nullptr, nullptr, true);
    }
    return sprite;
}

PX_REGISTER(PxGridOverlay, "pixie.addons.display.PxGridOverlay") {
    using G = PxGridOverlay;
    r.staticOnly();
    // The defaults cover the trailing parameters, so both cell sizes stay required. The casts keep
    // the colour bits: 0xffe7e6e6 goes in as -1579290.
    r.staticMethod("create", &G::create,
                   {rt::Dynamic(-1), rt::Dynamic(-1), rt::Dynamic(true), rt::Dynamic(int32_t(0xffe7e6e6)),
                    rt::Dynamic(int32_t(0xffd9d5d5))});
    r.staticMethod("createGrid", &G::createGrid);
    r.staticMethod("overlay", &G::overlay,
                   {rt::Dynamic(-1), rt::Dynamic(-1), rt::Dynamic(true), rt::Dynamic(int32_t(0x88e7e6e6)),
                    rt::Dynamic(int32_t(0x88d9d5d5))});
}
