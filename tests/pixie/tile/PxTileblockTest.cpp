#include "pixie/tile/PxTileblock.h"

#include "pixie/PxG.h"
#include "pixie/SpriteFixture.h"
#include "pixie/graphics/frames/PxTileFrames.h"
#include "pixie/math/PxRandom.h"
#include "platform/bitmap/BitmapData.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

constexpr uint32_t RED = 0xFFFF0000, BLUE = 0xFF0000FF;

class PxTileblockTest : public pixietest::SpriteFixture {
protected:
    // Two 16 × 16 tiles side by side: red, then blue.
    rt::Dynamic sheet() {
        auto bitmap = rt::make<platform::BitmapData>(32, 16, true, RED);
        bitmap->fillRect(platform::Rectangle(16, 0, 16, 16), BLUE);
        return rt::Dynamic(bitmap);
    }
    static uint32_t at(PxTileblock& block, int x, int y) { return block.get_pixels()->getPixel32(x, y); }
    // The colour at the middle of every 16-pixel cell, row by row.
    static std::vector<uint32_t> cells(PxTileblock& block) {
        std::vector<uint32_t> out;
        for (int y = 8; y < block.get_pixels()->height(); y += 16)
            for (int x = 8; x < block.get_pixels()->width(); x += 16) out.push_back(at(block, x, y));
        return out;
    }
};

} // namespace

TEST_F(PxTileblockTest, GrowsToWholeTilesAndFillsEveryCell) {
    auto block = rt::make<PxTileblock>(5, 6, 100, 40);
    EXPECT_EQ(block->loadTiles(sheet(), 16, 16), block);
    EXPECT_EQ(block->get_width(), 112);
    EXPECT_EQ(block->get_height(), 48);
    EXPECT_EQ(block->get_pixels()->width(), 112);
    EXPECT_EQ(block->get_pixels()->height(), 48);
    ASSERT_TRUE(block->tileSprite);
    EXPECT_EQ(block->tileSprite->numFrames, 2);

    const std::vector<uint32_t> colours = cells(*block);
    ASSERT_EQ(colours.size(), 21u); // 7 × 3
    std::set<uint32_t> seen(colours.begin(), colours.end());
    EXPECT_EQ(seen, (std::set<uint32_t>{RED, BLUE}));
    // Whole tiles: a cell is one colour to its edges.
    EXPECT_EQ(at(*block, 0, 0), colours[0]);
    EXPECT_EQ(at(*block, 15, 15), colours[0]);
    EXPECT_TRUE(block->dirty);
}

TEST_F(PxTileblockTest, EmptiesLeaveTheirShareOfCellsClear) {
    auto block = rt::make<PxTileblock>(0, 0, 16 * 20, 16 * 20);
    block->loadTiles(sheet(), 16, 16, 2);
    int empty = 0;
    for (uint32_t c : cells(*block)) empty += c == 0 ? 1 : 0;
    // Two frames and two empties: each cell stays clear with a chance of one half.
    EXPECT_GT(empty, 150);
    EXPECT_LT(empty, 250);

    // Loading again clears the picture before filling it.
    block->loadTiles(sheet(), 16, 16, 0);
    for (uint32_t c : cells(*block)) EXPECT_NE(c, 0u);
}

TEST_F(PxTileblockTest, TileSizesDefaultToTheSheet) {
    auto square = rt::make<platform::BitmapData>(24, 24, true, RED);
    auto block = rt::make<PxTileblock>(0, 0, 48, 24);
    block->loadTiles(rt::Dynamic(square));
    ASSERT_TRUE(block->tileSprite);
    EXPECT_EQ(block->tileSprite->numFrames, 1);
    EXPECT_EQ(block->tileSprite->get_width(), 24);
    EXPECT_EQ(block->tileSprite->get_height(), 24);
    EXPECT_EQ(at(*block, 47, 23), RED);
}

TEST_F(PxTileblockTest, WithoutUsableTilesTheBlockStaysAsItIs) {
    auto block = rt::make<PxTileblock>(0, 0, 100, 40);
    block->loadTiles(rt::Dynamic());
    block->loadTiles(rt::Dynamic("images/no-such-sheet.png"));
    block->loadFrames(nullptr);
    // A tile of no width would never cover the block.
    auto graphic = PxG::bitmap->add(sheet(), false, "thin-sheet");
    block->loadFrames(PxTileFrames::fromGraphic(graphic, PxPoint::get(0, 16)));
    EXPECT_FALSE(block->tileSprite);
    EXPECT_EQ(block->get_width(), 100);
    EXPECT_EQ(block->get_pixels()->width(), 100);
    EXPECT_EQ(at(*block, 8, 8), 0u);
    block->setTile(0, 0, 1); // nothing loaded yet: nothing to stamp
    EXPECT_EQ(at(*block, 8, 8), 0u);

    // Loaded tiles stay when a later set of frames is refused.
    block->loadTiles(sheet(), 16, 16);
    auto frames = block->tileSprite->frames;
    block->loadFrames(PxTileFrames::fromGraphic(graphic, PxPoint::get(16, 0)));
    EXPECT_EQ(block->tileSprite->frames, frames);
    EXPECT_EQ(block->get_width(), 112);
}

TEST_F(PxTileblockTest, SetTileStampsOneFrameAtItsCell) {
    auto block = rt::make<PxTileblock>(0, 0, 64, 32);
    // So many empties that no cell gets a tile.
    block->loadTiles(sheet(), 16, 16, 1000000);
    for (uint32_t c : cells(*block)) ASSERT_EQ(c, 0u);
    block->dirty = false;
    block->setTile(2, 1, 3); // frame 3 of 2 is frame 1
    EXPECT_TRUE(block->dirty);
    EXPECT_EQ(at(*block, 32, 16), BLUE);
    EXPECT_EQ(at(*block, 47, 31), BLUE);
    EXPECT_EQ(at(*block, 31, 16), 0u);
    EXPECT_EQ(at(*block, 48, 16), 0u);
    block->setTile(2, 1, -2);
    EXPECT_EQ(at(*block, 40, 24), RED);

    block->destroy();
    EXPECT_FALSE(block->tileSprite);
}

TEST_F(PxTileblockTest, ATransformedTileSpriteIsStampedThroughItsTransform) {
    auto block = rt::make<PxTileblock>(0, 0, 32, 16);
    block->loadTiles(sheet(), 16, 16, 1000000);
    ASSERT_TRUE(block->tileSprite);
    // Half size about the tile's centre: the tile covers the middle of its cell.
    block->tileSprite->origin->set(8, 8);
    block->tileSprite->scale->set(0.5, 0.5);
    block->setTile(1, 0, 1);
    EXPECT_EQ(at(*block, 24, 8), BLUE);
    EXPECT_EQ(at(*block, 17, 1), 0u);
    EXPECT_EQ(at(*block, 30, 14), 0u);
}
