/*
 * Checks the grids painted by PxGridOverlay by sampling pixels of the resulting bitmaps, with no
 * GL context needed. A helper reduces a bitmap to one colour per cell, so a whole grid can be
 * compared with a small table. The tests then cover the sizes for which no grid is made, the
 * blending of a grid onto an existing sprite, and a call by name through reflection. The fixture
 * has to set up the game first, since a grid without a given size takes the game's.
 */
#include "pixie/addons/display/PxGridOverlay.h"

#include "pixie/PxG.h"
#include "pixie/SpriteFixture.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pxgridoverlaytest {

namespace {

// The opaque colours create uses when none are passed; overlay uses the same two with alpha 0x88.
constexpr uint32_t A = 0xffe7e6e6, B = 0xffd9d5d5;

class PxGridOverlayTest : public pixietest::SpriteFixture {
protected:
    // The colours of the cells' top-left pixels, row by row.
    static std::vector<std::vector<uint32_t>> cells(const platform::BitmapData& grid, int cw, int ch) {
        std::vector<std::vector<uint32_t>> out;
        // Steps by whole cells from 0, so a cut last cell is sampled too: width 25 with cells of
        // 10 reads x = 0, 10 and 20. Both cell sizes must be positive or the loops would not end.
        for (int y = 0; y < grid.height(); y += ch) {
            out.emplace_back();
            for (int x = 0; x < grid.width(); x += cw) out.back().push_back(grid.getPixel32(x, y));
        }
        return out;
    }
};

TEST_F(PxGridOverlayTest, CellTables) {
    struct Case {
        int width, height;
        bool alternate;
        std::vector<std::vector<uint32_t>> cells;
    };
    // Both parities matter. Colours that simply kept toggling from cell to cell would give a
    // checkerboard with three cells a row but stripes with four, so each pattern is tested with
    // both widths.
    const std::vector<Case> cases = {
        // Checkerboards, whether a row holds an even or odd number of cells.
        {40, 30, true, {{A, B, A, B}, {B, A, B, A}, {A, B, A, B}}},
        {30, 20, true, {{A, B, A}, {B, A, B}}},
        // Stripes: every row starts with the first colour.
        {40, 20, false, {{A, B, A, B}, {A, B, A, B}}},
        {30, 20, false, {{A, B, A}, {A, B, A}}},
        // A last cell cut by the edge keeps its colour.
        {25, 15, true, {{A, B, A}, {B, A, B}}},
    };
    for (const Case& c : cases) {
        auto sprite = PxGridOverlay::create(10, 10, c.width, c.height, c.alternate);
        ASSERT_NE(sprite, nullptr);
        auto grid = sprite->get_pixels();
        ASSERT_EQ(grid->width(), c.width);
        ASSERT_EQ(grid->height(), c.height);
        EXPECT_EQ(cells(*grid, 10, 10), c.cells) << c.width << "x" << c.height << " alternate " << c.alternate;
        // Whole cells: the last pixel of the first cell matches its first.
        EXPECT_EQ(grid->getPixel32(9, 9), A);
        EXPECT_TRUE(sprite->dirty);
    }
    auto same = PxGridOverlay::createGrid(10, 10, 30, 20, true, A, A);
    EXPECT_EQ(cells(*same, 10, 10), (std::vector<std::vector<uint32_t>>{{A, A, A}, {A, A, A}}));
}

TEST_F(PxGridOverlayTest, NoGridBelowOneCell) {
    // A grid needs room for one whole cell each way and a cell size above zero. The 10 × 10 case
    // below shows that exactly one cell is enough.
    EXPECT_EQ(PxGridOverlay::create(10, 10, 5, 20), nullptr);
    EXPECT_EQ(PxGridOverlay::create(10, 10, 20, 9), nullptr);
    EXPECT_EQ(PxGridOverlay::create(0, 10, 20, 20), nullptr);
    EXPECT_EQ(PxGridOverlay::create(10, -3, 20, 20), nullptr);
    EXPECT_NE(PxGridOverlay::create(10, 10, 10, 10), nullptr);
    auto sprite = rt::make<PxSprite>();
    sprite->makeGraphic(4, 4, 0xFF000000, true);
    EXPECT_EQ(PxGridOverlay::overlay(sprite, 10, 10, 5, 5), nullptr);
    // Cells below one pixel would never advance: the bitmap stays unpainted.
    auto empty = PxGridOverlay::createGrid(0, 0, 4, 4, true, A, B);
    // The bitmap is still returned, 4 × 4 and opaque white, where create would give null.
    EXPECT_EQ(empty->getPixel32(0, 0), 0xFFFFFFFFu);

    auto game = PxGridOverlay::create(40, 40);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->get_pixels()->width(), PxG::width);
    EXPECT_EQ(game->get_pixels()->height(), PxG::height);
}

TEST_F(PxGridOverlayTest, OverlayBlendsTheTranslucentGridOverTheSprite) {
    auto sprite = rt::make<PxSprite>();
    sprite->makeGraphic(30, 30, 0xFF000000, true);
    // Cleared by hand so that the check after the call shows whether overlay sets the flag; a
    // sprite from create comes with it set.
    sprite->dirty = false;
    auto result = PxGridOverlay::overlay(sprite, 10, 10, 20, 20);
    EXPECT_EQ(result, sprite);
    EXPECT_FALSE(sprite->dirty);
    auto pixels = sprite->get_pixels();
    // The expected values come from the platform's own blend, grid colour over opaque black, so
    // they follow its rounding.
    const uint32_t first = platform::blendOver(0x88e7e6e6, 0xFF000000);
    const uint32_t second = platform::blendOver(0x88d9d5d5, 0xFF000000);
    EXPECT_EQ(pixels->getPixel32(0, 0), first);
    EXPECT_EQ(pixels->getPixel32(10, 0), second);
    EXPECT_EQ(pixels->getPixel32(0, 10), second);
    EXPECT_EQ(pixels->getPixel32(25, 5), 0xFF000000u) << "outside the grid's size";
}

TEST_F(PxGridOverlayTest, ReachableByNameWithDefaults) {
    const rt::ClassInfo* cls = rt::findClass("pixie.addons.display.PxGridOverlay");
    ASSERT_NE(cls, nullptr);
    EXPECT_FALSE(cls->canCreate());
    rt::Dynamic args[] = {rt::Dynamic(10), rt::Dynamic(10), rt::Dynamic(20), rt::Dynamic(20)};
    // Only cell and grid sizes are passed; the pattern and colours fall back to their defaults, so
    // the second cell, starting at x = 10, has the second colour.
    rt::Dynamic made = rt::callMethod(rt::Dynamic::fromClass(cls), "create", args);
    auto* sprite = made.as<PxSprite>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->get_pixels()->getPixel32(10, 0), B);
}

} // namespace

} // namespace pxgridoverlaytest
