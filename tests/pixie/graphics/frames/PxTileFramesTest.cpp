/*
 * Checks how graphics, single atlas frames and sets of bitmaps are cut into grids of equal tiles,
 * and how ready frames are gathered into a tile collection. Cutting a graphic or a frame first
 * searches for tiles made earlier with the same parameters, so tests compare identity as well as
 * content. Where pixels matter, the source is a gradient whose colours encode the position, which
 * lets one helper tell which block a tile shows. Gathered collections instead share their frame
 * objects with the atlas.
 */
#include "../GraphicsFixture.h"

#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/frames/PxTileFrames.h"

using namespace graphicstest;

namespace {

// Collects the left edges in frame order, so one comparison checks the number of tiles and their
// positions together.
std::vector<double> xs(const PxFramesCollection& tiles) {
    std::vector<double> out;
    for (const auto& f : tiles.frames->items) out.push_back(f->frame->x);
    return out;
}

// The frame's picture equals the w × h block of the gradient at (x, y).
void expectGradientBlock(PxFrame* frame, int x, int y, int w, int h) {
    // An ASSERT leaves only this helper. It keeps a null frame from being painted, but the calling
    // test goes on with its next line.
    ASSERT_TRUE(frame);
    auto painted = frame->paint();
    ASSERT_EQ(painted->width(), w);
    ASSERT_EQ(painted->height(), h);
    // Red holds the column and green the row, under full alpha. For a block at (14, 20), pixel (3,
    // 2) must show column 17 and row 22, which is 0xFF111600.
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            ASSERT_EQ(painted->getPixel32(px, py), 0xFF000000u | uint32_t(x + px) << 16 | uint32_t(y + py) << 8)
                << px << "," << py;
}

} // namespace

TEST_F(GraphicsTest, GridsCountOnlyWholeSpacedTiles) {
    struct Case {
        int imageWidth;
        double spacingX;
        std::vector<double> tileXs;
    };
    // Two tiles 150 wide with a gap of 2 need 150 + 2 + 150 = 302 pixels. At 302 the second tile
    // starts at 152; at 301 it no longer fits whole and one column remains.
    const Case cases[] = {
        {300, 0, {0, 150}},
        {302, 2, {0, 152}},
        {301, 2, {0}}, // the second tile would need the spacing after the last one too
    };
    for (const Case& c : cases) {
        auto g = PxGraphic::fromRectangle(c.imageWidth, 150, 0xFF000000);
        auto tiles = PxTileFrames::fromGraphic(g, PxPoint::get(150, 150), nullptr, PxPoint::get(c.spacingX, 0));
        ASSERT_TRUE(tiles);
        EXPECT_EQ(xs(*tiles), c.tileXs) << c.imageWidth;
        EXPECT_EQ(tiles->numCols, int32_t(c.tileXs.size()));
        EXPECT_EQ(tiles->numRows, 1);
        EXPECT_EQ(tiles->getByIndex(0)->name, std::nullopt) << "tiles are unnamed";
    }

    // A zero tile size is one tile of size 0.
    auto zero = PxTileFrames::fromGraphic(PxGraphic::fromRectangle(64, 32, 0), PxPoint::get(0, 0));
    EXPECT_EQ(zero->get_numFrames(), 1);
    EXPECT_TRUE(zero->getByIndex(0)->frame->equals(PxRect::weak(0, 0, 0, 0)));
}

TEST_F(GraphicsTest, TilesOfARegionAreFoundAgainByTheirParameters) {
    auto g = PxGraphic::fromRectangle(64, 96, 0xFF000000);
    // A zero width and height reach to the image's edge.
    auto tiles = PxTileFrames::fromGraphic(g, PxPoint::get(32, 32), PxRect::get(0, 32, 0, 0));
    ASSERT_TRUE(tiles);
    // The collection keeps the region with its zeros filled in, here 96 - 32 = 64 high. That is
    // why the later call that spells out 64 × 64 finds the same tiles.
    EXPECT_TRUE(tiles->region->equals(PxRect::weak(0, 32, 64, 64)));
    EXPECT_EQ(tiles->numCols, 2);
    EXPECT_EQ(tiles->numRows, 2);
    // Positions count columns and rows from the region's corner, so (1, 1) starts at (0 + 32, 32 +
    // 32) on the graphic.
    EXPECT_TRUE(tiles->getByTilePosition(1, 1)->frame->equals(PxRect::weak(32, 64, 32, 32)));
    // A column of -1 and a row equal to numRows are both outside the grid and give null.
    EXPECT_EQ(tiles->getByTilePosition(-1, 0), nullptr);
    EXPECT_EQ(tiles->getByTilePosition(0, 2), nullptr);
    EXPECT_EQ(PxTileFrames::fromGraphic(g, PxPoint::get(32, 32), PxRect::get(0, 32, 64, 64)), tiles);
    EXPECT_EQ(g->getFramesCollections(PxFrameCollectionType::TILES())->length(), 1);

    // The caller's tile size is floored in place; a fresh unfloored one is
    // a different lookup.
    auto size = PxPoint::get(10.7, 5.2);
    auto floored = PxTileFrames::fromGraphic(g, size);
    EXPECT_TRUE(size->equals(PxPoint::weak(10, 5)));
    // The collection holds the caller's very point as its tile size, so changing that point later
    // would change the collection too.
    EXPECT_EQ(floored->tileSize, size);
    EXPECT_NE(PxTileFrames::fromGraphic(g, PxPoint::get(10.7, 5.2)), floored);
    // The size in its floored form does match, and the collection made first is the one returned.
    EXPECT_EQ(PxTileFrames::findFrame(g.get(), PxPoint::weak(10, 5)), floored);
}

TEST_F(GraphicsTest, TilesOfAFrameFollowItsUntrimmedPicture) {
    auto g = cache().add(rt::Dynamic(gradient(64, 64)));
    // "hero" is stored at (10, 20) and trimmed: its source is 16 × 8 with
    // the stored 12 × 8 picture 4 pixels in.
    auto atlas = PxAtlasFrames::fromTexturePackerXml(
        rt::Dynamic(g), R"(<a><s n="hero" x="10" y="20" w="12" h="8" oX="4" oY="0" oW="16" oH="8"/></a>)");
    PxFrame* hero = atlas->getByName("hero");
    auto tiles = PxTileFrames::fromFrame(hero, PxPoint::get(8, 8));
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->atlasFrame.get(), hero);
    // Columns are counted over the 16 wide source. The stored width of 12 would hold only one
    // whole tile of 8.
    EXPECT_EQ(tiles->numCols, 2);
    EXPECT_EQ(tiles->numRows, 1);
    // The left tile holds 4 trimmed columns, the right one is whole.
    EXPECT_TRUE(tiles->getByIndex(0)->frame->equals(PxRect::weak(10, 20, 4, 8)));
    EXPECT_TRUE(tiles->getByIndex(0)->offset->equals(PxPoint::weak(4, 0)));
    // Source column 8 is stored column 8 - 4 = 4, so the right tile starts at 10 + 4 = 14 on the
    // sheet.
    expectGradientBlock(tiles->getByIndex(1), 14, 20, 8, 8);
    EXPECT_EQ(PxTileFrames::fromFrame(hero, PxPoint::get(8, 8)), tiles);

    // Bordering keeps the frame, and is found again the second time.
    auto bordered = tiles->addBorder(PxPoint::get(1, 1));
    ASSERT_TRUE(bordered);
    EXPECT_EQ(rt::cast<PxTileFrames>(bordered)->atlasFrame.get(), hero);
    EXPECT_EQ(tiles->addBorder(PxPoint::get(1, 1)), bordered);
}

TEST_F(GraphicsTest, FramesByPrefixSortByNumberAndStayWithTheirAtlas) {
    auto atlas = PxAtlasFrames::fromSpriteSheetPacker(
        rt::Dynamic(gradient(64, 16)), "walk10.png = 0 0 8 8\nwalk2.png = 8 0 8 8\nidle.png = 16 0 8 8\n"
                                       "walk1.png = 24 0 8 8");
    auto walk = PxTileFrames::fromAtlasByPrefix(atlas.get(), "walk");
    ASSERT_TRUE(walk);
    std::vector<std::string> order;
    for (const auto& f : walk->frames->items) order.push_back(f->name.value_or(""));
    // Plain text order would put walk10 before walk2; here the number decides, and "idle.png" is
    // left out because its prefix differs.
    EXPECT_EQ(order, (std::vector<std::string>{"walk1.png", "walk2.png", "walk10.png"}));
    EXPECT_EQ(walk->getByName("walk2.png"), atlas->getByName("walk2.png")); // the same frames, not copies
    EXPECT_EQ(walk->numCols, 3);
    EXPECT_EQ(PxTileFrames::fromAtlasByPrefix(atlas.get(), "run"), nullptr);

    // Gathered collections are never looked up, and destroying one leaves
    // the atlas's frames whole.
    EXPECT_NE(PxTileFrames::fromAtlasByPrefix(atlas.get(), "walk"), walk);
    walk->destroy();
    PxFrame* two = atlas->getByName("walk2.png");
    // These parts are asserted first so that a frame emptied by destroy fails the test here and is
    // not dereferenced below.
    ASSERT_TRUE(two && two->frame && two->sourceSize);
    EXPECT_EQ(two->name, "walk2.png");
    EXPECT_TRUE(two->frame->equals(PxRect::weak(8, 0, 8, 8)));
    expectGradientBlock(two, 8, 0, 8, 8);
}

TEST_F(GraphicsTest, FramesGatherOnlyFromOneGraphicAndOneSize) {
    auto g = cache().add(rt::Dynamic(gradient(64, 64)));
    // "b" is one pixel taller than the others, which is enough for gathering to be refused.
    auto atlas = PxAtlasFrames::fromSpriteSheetPacker(rt::Dynamic(g), "a = 0 0 32 32\nb = 32 0 32 33\nc = 0 32 32 32");
    auto other = PxAtlasFrames::fromSpriteSheetPacker(rt::Dynamic(gradient(32, 32)), "a = 0 0 32 32");
    using Ref = PxTileFrames::FrameRef;
    auto list = [](std::vector<Ref> frames) { return rt::make<PxArray<PxFrame>>(std::move(frames)); };
    Ref a(atlas->getByName("a")), b(atlas->getByName("b")), c(atlas->getByName("c"));
    EXPECT_TRUE(PxTileFrames::fromFrames(list({a, c})));
    EXPECT_EQ(PxTileFrames::fromFrames(list({a, b})), nullptr);
    // The other atlas's "a" has the same size and position; only its graphic differs, and that too
    // gives null.
    EXPECT_EQ(PxTileFrames::fromFrames(list({a, Ref(other->getByName("a"))})), nullptr);
    EXPECT_EQ(PxTileFrames::fromFrames(list({})), nullptr);
}

TEST_F(GraphicsTest, BorderedTilesShrinkAndShift) {
    auto g = PxGraphic::fromRectangle(48, 32, 0xFF000000);
    auto tiles = PxTileFrames::fromGraphic(g, PxPoint::get(16, 16));
    auto bordered = rt::cast<PxTileFrames>(tiles->addBorder(PxPoint::get(1, 1)));
    ASSERT_TRUE(bordered);
    EXPECT_EQ(bordered->numCols, 3);
    EXPECT_EQ(bordered->numRows, 2);
    // A border of 1 on both sides leaves 16 - 2 = 14. The tiles shrink in place, so the grid stays
    // 3 × 2.
    EXPECT_TRUE(bordered->tileSize->equals(PxPoint::weak(14, 14)));
    // Tile (1, 1) starts at 16 both ways, and the border moves it on to 17.
    EXPECT_TRUE(bordered->getByTilePosition(1, 1)->frame->equals(PxRect::weak(17, 17, 14, 14)));
    EXPECT_EQ(tiles->addBorder(PxPoint::get(1, 1)), bordered);
}

TEST_F(GraphicsTest, SpacedAndBorderedCopiesKeepEachTilesPicture) {
    auto source = gradient(4, 2);
    // The points are tile size, spacing and border. The 4 × 2 gradient holds two 2 × 2 tiles, and
    // although the new image moves them apart, each frame must still paint only its own block, at
    // source columns 0 and 2.
    auto tiles = PxTileFrames::fromBitmapAddSpacesAndBorders(rt::Dynamic(source), PxPoint::get(2, 2),
                                                             PxPoint::get(1, 0), PxPoint::get(1, 1));
    ASSERT_TRUE(tiles);
    ASSERT_EQ(tiles->get_numFrames(), 2);
    EXPECT_TRUE(tiles->tileSize->equals(PxPoint::weak(2, 2)));
    expectGradientBlock(tiles->getByIndex(0), 0, 0, 2, 2);
    expectGradientBlock(tiles->getByIndex(1), 2, 0, 2, 2);
    // The re-cut image is cached, so the same call finds the same tiles.
    EXPECT_EQ(PxTileFrames::fromBitmapAddSpacesAndBorders(rt::Dynamic(source), PxPoint::get(2, 2),
                                                          PxPoint::get(1, 0), PxPoint::get(1, 1)),
              tiles);
    // A source that cannot be found gives null and no error.
    EXPECT_EQ(PxTileFrames::fromBitmapAddSpacesAndBorders(rt::Dynamic("no:such.png"), PxPoint::get(2, 2)), nullptr);
}

TEST_F(GraphicsTest, CombinedTileSetsHoldEveryTile) {
    auto a = gradient(4, 4), b = gradient(4, 4);
    b->setPixel32(0, 0, 0xFF0000FF); // tells the second set apart
    auto bitmaps = rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(a), rt::Dynamic(b)});
    auto combined = PxTileFrames::combineTileSets(bitmaps, PxPoint::get(2, 2), nullptr, PxPoint::get(1, 1));
    ASSERT_TRUE(combined);
    ASSERT_EQ(combined->get_numFrames(), 8);
    // 8 cells of 4 × 4 (2 × 2 plus the border) near a square: 2 columns.
    EXPECT_EQ(combined->numCols, 2);
    EXPECT_EQ(combined->numRows, 4);
    EXPECT_EQ(combined->get_parent()->width, 8);
    EXPECT_EQ(combined->get_parent()->height, 16);
    // Tiles keep the order of the sets and run row by row within each: index 3 is the block at (2,
    // 2) of the first set. The second set starts at index 4, where its blue marker pixel shows up.
    for (int i = 0; i < 4; ++i) expectGradientBlock(combined->getByIndex(i), (i % 2) * 2, (i / 2) * 2, 2, 2);
    EXPECT_EQ(combined->getByIndex(4)->paint()->getPixel32(0, 0), 0xFF0000FFu);
    // The border repeats the tile's edge pixels.
    EXPECT_EQ(combined->get_parent()->bitmap->getPixel32(0, 0), a->getPixel32(0, 0));

    // A single tile wider than the square root of the area still gets a column.
    auto wide = PxTileFrames::combineTileSets(rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(gradient(10, 1))}),
                                              PxPoint::get(10, 1));
    ASSERT_TRUE(wide);
    // The area is 10 with a square root of about 3.2, and a tile 10 wide fits into that zero
    // times. Without a minimum of one column the tile would have no place.
    EXPECT_EQ(wide->numCols, 1);
    EXPECT_EQ(wide->numRows, 1);
    expectGradientBlock(wide->getByIndex(0), 0, 0, 10, 1);

    // One missing source fails the whole combination, even though the first bitmap is usable.
    auto missing = rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(a), rt::Dynamic("no:such.png")});
    EXPECT_EQ(PxTileFrames::combineTileSets(missing, PxPoint::get(2, 2)), nullptr);
}
