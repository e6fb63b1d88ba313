/*
 * Checks the base tilemap through two kinds of map: the bare base class, whose abstract operations
 * throw errors that name themselves, and GridTilemap, which fills them in so that a load can
 * finish. Tests feed a loader, then compare _data, the flat list of tiles stored row by row, or
 * ask the map about tiles, collisions, overlaps and rays. The order inside a load matters: the
 * data is stored before the graphics step, so a bare map whose load failed still holds tiles to
 * read. Most tests run tables of cases, with errorOf turning a thrown error into text that can be
 * compared.
 */
#include "pixie/tile/PxBaseTilemap.h"

#include "pixie/PxBasic.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/group/PxGroup.h"
#include "pixie/tile/GridTilemap.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using Ints = std::vector<int32_t>;
using tiletest::csv;
using tiletest::GridTilemap;
using Auto = PxTilemapAutoTiling;

// The error text of f, or "" when it throws none.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::Error& e) {
        // Only rt::Error is turned into text. Any other exception passes through and fails the
        // running test.
        return e.what();
    }
    return "";
}

// The tile size of 8 by 8 reaches GridTilemap through cacheGraphics, so the pixel positions in the
// tests below count in steps of 8. The auto tiling mode is off unless given, which leaves the
// numbers as written.
rt::Ref<GridTilemap> grid(const std::string& text, Auto autoTile = Auto::OFF) {
    auto map = rt::make<GridTilemap>();
    map->loadMapFromCSV(text, {}, 8, 8, autoTile);
    return map;
}

} // namespace

TEST(PxBaseTilemap, CsvLoadsOnTheBaseBeforeItsGraphicsFail) {
    // All five spellings must give the same 2 by 2 map: a trailing comma, blank lines, spaces and
    // tabs, and line ends of \n, \r or \r\n make no difference.
    const char* texts[] = {
        "1,0\n0,1,",
        "\n\n  1,0 \r\n\r\n\t0,1\t\n\n",
        "1,0\r0,1\r\n",
        "1, 0,\n0 ,1,7,7",    // entries beyond the first row's width are ignored
        "1,-4\n-1,1",         // negative entries become 0
    };
    for (const char* text : texts) {
        auto map = rt::make<PxBaseTilemap>();
        // The bare base has no cacheGraphics, so the load has to throw here. The checks that
        // follow prove that size, data and the draw and collide indices were already set by then.
        EXPECT_EQ(errorOf([&] { map->loadMapFromCSV(text); }), "cacheGraphics must be implemented") << text;
        EXPECT_EQ(map->widthInTiles, 2) << text;
        EXPECT_EQ(map->heightInTiles, 2) << text;
        EXPECT_EQ(map->totalTiles, 4) << text;
        EXPECT_EQ(map->_data, (Ints{1, 0, 0, 1})) << text;
        EXPECT_EQ(map->_drawIndex, 1);
        EXPECT_EQ(map->_collideIndex, 1);
    }
}

TEST(PxBaseTilemap, CsvEntriesThatAreNoIntegers) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The first row fixes the width, so a shorter later row is missing an entry and reports it as
    // "null", while an entry present but blank reports "". Rows are counted after blank lines are
    // dropped: in the fourth case q stands on the fourth line of text but in row 1. A lone comma
    // loses its trailing comma and leaves one blank entry in column 0.
    const Case cases[] = {
        {"1,x", "String in row 0, column 1 is not a valid integer: \"x\""},
        {"1,0,1\n1,0", "String in row 1, column 2 is not a valid integer: \"null\""},
        {"1,,1", "String in row 0, column 1 is not a valid integer: \"\""},
        {"\n\n1\nq", "String in row 1, column 0 is not a valid integer: \"q\""},
        {",", "String in row 0, column 0 is not a valid integer: \"\""},
    };
    for (const Case& c : cases) {
        auto map = rt::make<GridTilemap>();
        EXPECT_EQ(errorOf([&] { map->loadMapFromCSV(c.text); }), c.error) << c.text;
    }
    // A number prefix is a number, as the runtime's parser reads it.
    EXPECT_EQ(grid("0x10,7px")->_data, (Ints{16, 7}));
}

TEST(PxBaseTilemap, ListAndGraphicLoaders) {
    auto map = rt::make<GridTilemap>();
    // The negative entry becomes 0, as in a CSV load. Three columns and two rows of 8 pixel tiles
    // give the 24 by 16 size checked below.
    map->loadMapFromArray({3, -1, 2, 0, 5, 1}, 3, 2);
    EXPECT_EQ(map->_data, (Ints{3, 0, 2, 0, 5, 1}));
    EXPECT_EQ(map->totalTiles, 6);
    EXPECT_EQ(map->get_width(), 24);
    EXPECT_EQ(map->get_height(), 16);

    map->loadMapFrom2DArray({{1, 2}, {3, 4}, {5, 6}});
    EXPECT_EQ(map->widthInTiles, 2);
    EXPECT_EQ(map->heightInTiles, 3);
    EXPECT_EQ(map->_data, (Ints{1, 2, 3, 4, 5, 6}));
    // The same map is loaded again and again, so each load must replace the former data. An empty
    // list has no first row to take a width from and must still leave a valid map of no tiles.
    map->loadMapFrom2DArray({});
    EXPECT_EQ(map->totalTiles, 0);

    // Black pixels are walls; invert swaps.
    auto bitmap = rt::make<platform::BitmapData>(3, 2, false, 0xFFFFFFFF);
    // Pixel (0, 0) is index 0 and pixel (2, 1) is index 1 * 3 + 2 = 5, the two places where the
    // wall list holds a 1.
    bitmap->setPixel32(0, 0, 0xFF000000);
    bitmap->setPixel32(2, 1, 0xFF000000);
    map->loadMapFromGraphic(rt::Dynamic(bitmap));
    EXPECT_EQ(map->widthInTiles, 3);
    EXPECT_EQ(map->_data, (Ints{1, 0, 0, 0, 0, 1}));
    map->loadMapFromGraphic(rt::Dynamic(bitmap), true);
    EXPECT_EQ(map->_data, (Ints{0, 1, 1, 1, 1, 0}));
}

TEST(PxBaseTilemap, AutoTiling) {
    struct Case {
        const char* name;
        std::string text;
        Auto mode;
        int32_t index;
        int32_t tile;
    };
    // Neighbours outside the map count as filled, which is why a FULL map of one tile gets the
    // surrounded shape 47. In AUTO the bar's right end has only its left neighbour, worth 8, and 8
    // + 1 gives tile 9; the lone corner tile adds 1 for the top edge and gets 10. In FULL the
    // bar's end has 64 for the left tile and 4 for the map's edge on the right, a sum of 68, which
    // is shape 16.
    const Case cases[] = {
        {"AUTO isolated inner tile", csv({"000", "010", "000"}), Auto::AUTO, 4, 1},
        {"AUTO lone top-left tile (top and left edges)", csv({"100", "000", "000"}), Auto::AUTO, 0, 10},
        {"AUTO surrounded", csv({"111", "111", "111"}), Auto::AUTO, 4, 16},
        {"AUTO right end of a bar", csv({"0000", "0110", "0000"}), Auto::AUTO, 6, 9},
        {"ALT inner corner at the lower left", csv({"111", "111", "011"}), Auto::ALT, 4, 2},
        {"ALT inner corner at the lower right", csv({"111", "111", "110"}), Auto::ALT, 4, 9},
        {"FULL one-tile map", csv({"1"}), Auto::FULL, 0, 47},
        {"FULL isolated tile", csv({"000", "010", "000"}), Auto::FULL, 4, 1},
        {"FULL surrounded", csv({"111", "111", "111"}), Auto::FULL, 4, 47},
        {"FULL empty stays empty", csv({"000", "010", "000"}), Auto::FULL, 0, 0},
        {"FULL right end of a bar", csv({"000", "011", "000"}), Auto::FULL, 5, 16},
    };
    for (const Case& c : cases) {
        auto map = grid(c.text, c.mode);
        EXPECT_EQ(map->getTileByIndex(c.index), c.tile) << c.name;
        EXPECT_EQ(map->_startingIndex, 1) << c.name;
    }
    // Every neighbourhood FULL can meet gives one of the 47 shapes 1 to 47,
    // each shape from exactly one neighbour sum.
    std::set<int32_t> sums;
    // Each number from 0 to 255 stands for one filled or empty pattern of the eight neighbours,
    // clockwise from the top.
    for (int bits = 0; bits < 256; ++bits) {
        auto on = [&](int k) { return (bits >> k & 1) != 0; };
        const bool up = on(0), upRight = on(1), right = on(2), rightDown = on(3), down = on(4), downLeft = on(5),
                   left = on(6), leftUp = on(7);
        // A corner counts only when both sides next to it are filled, which folds the 256 patterns
        // into 47 sums. Bits 2 (upper right alone) gives sum 0, the same as no neighbours, while
        // bits 7 (up, upper right, right) gives 1 + 2 + 4 = 7.
        sums.insert((up ? 1 : 0) + (upRight && up && right ? 2 : 0) + (right ? 4 : 0) +
                    (rightDown && right && down ? 8 : 0) + (down ? 16 : 0) + (downLeft && down && left ? 32 : 0) +
                    (left ? 64 : 0) + (leftUp && left && up ? 128 : 0));
    }
    std::set<int32_t> shapes;
    // The table turns a sparse sum into a dense shape number. With 47 different sums, 47 different
    // shapes and the ends at 1 and 47, no number can be skipped or shared.
    for (int32_t sum : sums) shapes.insert(sum - PxBaseTilemap::offsetAutoTile[size_t(sum)] + 1);
    EXPECT_EQ(sums.size(), 47u);
    EXPECT_EQ(shapes.size(), 47u);
    EXPECT_EQ(*shapes.begin(), 1);
    EXPECT_EQ(*shapes.rbegin(), 47);
    // A map of no width cannot place its tiles.
    auto flat = rt::make<GridTilemap>();
    EXPECT_EQ(errorOf([&] { flat->loadMapFromArray({1}, 0, 1, {}, 0, 0, Auto::AUTO); }), "Mod by 0 Error.");
    // Entries past the last whole row read as empty neighbours.
    auto ragged = rt::make<GridTilemap>();
    // The list ends before index 3, the fourth tile of a 2 by 2 map. Index 1 has that place as its
    // lower neighbour, so the lookup must check the list's real length, and the list must not be
    // padded.
    ragged->loadMapFromArray({1, 1, 1}, 2, 2, {}, 0, 0, Auto::FULL);
    EXPECT_EQ(ragged->_data.size(), 3u);
}

TEST(PxBaseTilemap, RemapAndRandomIndices) {
    auto map = rt::make<GridTilemap>();
    // The tile number is the position in the mapping: 1 becomes 5 and 2 becomes 6, while 3 lies
    // past the end and stays. The mapping is applied during the load, so it has to be set first.
    map->setCustomTileMappings(Ints{0, 5, 6});
    map->loadMapFromCSV("1,2,3");
    EXPECT_EQ(map->_data, (Ints{5, 6, 3}));

    struct Case {
        const char* name;
        Ints indices;
        std::vector<Ints> choices;
        double random;
        Ints data;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Random choices look at the number after remapping, so the index 5 means the tile that was 1
    // in the text. The random value is scaled by the number of choices: 0.99 * 2 falls in slot 1
    // and gives 8, while 1.0 * 2 is slot 2, past the end, and the tile keeps its 5.
    const Case cases[] = {
        {"first choice", {5}, {{7, 8}}, 0.0, {7, 6, 3}},
        {"last choice", {5}, {{7, 8}}, 0.99, {8, 6, 3}},
        {"later entries win", {5, 5}, {{7}, {9}}, 0.5, {9, 6, 3}},
        {"a random value of 1 keeps the tile", {5}, {{7, 8}}, 1.0, {5, 6, 3}},
        {"a negative random value keeps the tile", {5}, {{7, 8}}, -0.25, {5, 6, 3}},
        {"NaN keeps the tile", {5}, {{7, 8}}, nan, {5, 6, 3}},
        {"fewer choice lists than indices", {5, 6}, {{7}}, 0.0, {7, 6, 3}},
        {"an empty choice list", {5, 6}, {{7}, {}}, 0.0, {7, 6, 3}},
    };
    for (const Case& c : cases) {
        auto m = rt::make<GridTilemap>();
        const double value = c.random;
        m->setCustomTileMappings(Ints{0, 5, 6}, c.indices, c.choices, [value] { return value; });
        m->loadMapFromCSV("1,2,3");
        EXPECT_EQ(m->_data, c.data) << c.name;
    }

    const std::string error = "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, "
                              "please read documentation of 'setCustomTileMappings' function.";
    EXPECT_EQ(errorOf([&] { map->setCustomTileMappings(std::nullopt, Ints{1}, std::vector<Ints>{}); }), error);
    EXPECT_EQ(errorOf([&] { map->setCustomTileMappings(std::nullopt, Ints{1}); }), error);
    // Mappings without random indices are valid on their own. This call follows two refused ones,
    // and no random indices may be left behind by them.
    EXPECT_EQ(errorOf([&] { map->setCustomTileMappings(Ints{4, 4}); }), "");
    EXPECT_EQ(map->customTileRemap, (Ints{4, 4}));
    EXPECT_FALSE(map->_randomIndices);
}

TEST(PxBaseTilemap, ReadsAndWritesStayInsideTheMap) {
    auto map = grid(csv({"123", "456"}));
    EXPECT_EQ(map->getTile(2, 1), 6);
    // A number found nowhere gives null, not an empty list, so callers must test the result before
    // using it.
    EXPECT_FALSE(map->getTileInstances(9));
    EXPECT_EQ(map->getTileInstances(5), (Ints{4}));

    struct Write {
        const char* name;
        std::function<bool()> write;
    };
    // Column and row need checks of their own, since a bad pair can still form a valid index: (-1,
    // 1) works out as 1 * 3 - 1 = 2 and (3, 0) as 3, both inside the list of six.
    const Write refused[] = {
        {"x at the width", [&] { return map->setTile(map->widthInTiles, 0, 9); }},
        {"y at the height", [&] { return map->setTile(0, 2, 9); }},
        {"negative x", [&] { return map->setTile(-1, 1, 9); }},
        {"negative y", [&] { return map->setTile(1, -1, 9); }},
        {"index past the end", [&] { return map->setTileByIndex(6, 9); }},
        {"negative index", [&] { return map->setTileByIndex(-1, 9); }},
    };
    for (const Write& w : refused) EXPECT_FALSE(w.write()) << w.name;
    EXPECT_EQ(map->_data, (Ints{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(map->dirtyCalls, 0);

    // Reads follow the same rule and give 0 outside the map. Without the column check, (-1, 1)
    // would read index 2 and return 3.
    for (auto [x, y] : {std::pair{-1, 1}, std::pair{0, -1}, std::pair{0, 2}, std::pair{-7, 0}})
        EXPECT_EQ(map->getTile(x, y), 0) << x << "," << y;
    EXPECT_EQ(map->getTileByIndex(-1), 0);
    EXPECT_EQ(map->getTileByIndex(6), 0);

    // The last argument turns off the redraw request: the tile is written, but setDirty is not
    // called.
    EXPECT_TRUE(map->setTile(1, 1, 0, false));
    EXPECT_EQ(map->dirtyCalls, 0);
    EXPECT_TRUE(map->setTileByIndex(0, 3));
    EXPECT_EQ(map->dirtyCalls, 1);
    EXPECT_EQ(map->_data, (Ints{3, 2, 3, 4, 0, 6}));
}

TEST(PxBaseTilemap, TileProperties) {
    auto base = rt::make<PxBaseTilemap>();
    // The error is expected and dropped. It leaves a map with data but no tile objects, the state
    // the next checks need.
    errorOf([&] { base->loadMapFromCSV("1,2"); });
    EXPECT_EQ(errorOf([&] { base->setTileProperties(0); }),
              "Index 1 exceeds the maximum tile index of 0. Please verify the Tile (0) and Range (1) parameters.");
    // The message names the end of the range, tile plus range, against the count of tile objects,
    // which is 0 here. A range of -5 is raised to 1, hence 2 + 1 = 3.
    EXPECT_EQ(errorOf([&] { base->setTileProperties(2, 0, {}, {}, -5); }),
              "Index 3 exceeds the maximum tile index of 0. Please verify the Tile (2) and Range (1) parameters.");
    // No tile objects: nothing collides.
    EXPECT_EQ(base->getTileCollisions(1), 0);
    EXPECT_EQ(base->getData(true), (Ints{0, 0}));
    EXPECT_EQ(base->getData(), (Ints{1, 2}));
    // The tile is written before setDirty throws, so the new 7 is there although the call failed.
    EXPECT_EQ(errorOf([&] { base->setTileByIndex(0, 7); }), "setDirty must be implemented");
    EXPECT_EQ(base->getTileByIndex(0), 7);

    auto map = grid(csv({"012", "210"}));
    EXPECT_EQ(map->getData(true), (Ints{0, 1, 1, 1, 1, 0}));
    // Indices below 0 are passed over; the rest of the range is set.
    map->setTileProperties(-2, PxDirectionFlags::NONE, rt::Dynamic(5), {}, 4);
    // The range covers -2, -1, 0 and 1. Tile 2 is past its end and keeps colliding, so only the
    // two 2s remain as 1 in the collision data.
    EXPECT_EQ(map->getTileCollisions(1), PxDirectionFlags::NONE);
    EXPECT_EQ(map->getTileCollisions(2), PxDirectionFlags::ANY);
    EXPECT_EQ(map->_tileObjects[1]->callbackFunction.asInt(), 5);
    EXPECT_EQ(map->getData(true), (Ints{0, 0, 1, 1, 0, 0}));
    // The largest number on the map is 2, so tile objects exist for 0 to 2. Numbers on either side
    // have none and do not collide.
    EXPECT_EQ(map->getTileCollisions(-1), 0);
    EXPECT_EQ(map->getTileCollisions(3), 0);
}

TEST(PxBaseTilemap, AbstractOperationsNameThemselves) {
    auto map = rt::make<PxBaseTilemap>();
    auto p = PxPoint::get();
    struct Case {
        std::function<void()> call;
        const char* error;
    };
    // Some entries are not abstract themselves but reach an abstract one: postGraphicLoad starts
    // with initTileObjects, overlapsPoint asks for a tile index, and overlaps and overlapsAt go
    // through overlapsWithCallback.
    const Case cases[] = {
        {[&] { map->cacheGraphics(0, 0, {}); }, "cacheGraphics must be implemented"},
        {[&] { map->initTileObjects(); }, "initTileObjects must be implemented"},
        {[&] { map->postGraphicLoad(); }, "initTileObjects must be implemented"},
        {[&] { map->computeDimensions(); }, "computeDimensions must be implemented"},
        {[&] { map->updateMap(); }, "updateMap must be implemented"},
        {[&] { map->updateTile(0); }, "updateTile must be implemented"},
        {[&] { map->setDirty(); }, "setDirty must be implemented"},
        {[&] { map->getTileIndexByCoords(p); }, "getTileIndexByCoords must be implemented"},
        {[&] { map->getTileCoordsByIndex(0); }, "getTileCoordsByIndex must be implemented"},
        {[&] { map->overlapsWithCallback(map.get(), {}); }, "overlapsWithCallback must be implemented"},
        {[&] { map->ray(p, p); }, "ray must be implemented"},
        {[&] { map->rayStep(p, p); }, "rayStep must be implemented?"},
        {[&] { map->overlapsPoint(p); }, "getTileIndexByCoords must be implemented"},
        {[&] { map->overlaps(rt::make<PxObject>().get()); }, "overlapsWithCallback must be implemented"},
        {[&] { map->overlapsAt(1, 1, rt::make<PxObject>().get()); }, "overlapsWithCallback must be implemented"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.call), c.error);

    // A member with no position overlaps nothing, alone or in a group.
    auto group = rt::make<PxGroup>();
    group->add(rt::make<PxBasic>());
    // The abstract overlapsWithCallback would throw if reached, so a plain false also proves that
    // it was never called for such a member.
    EXPECT_FALSE(map->overlaps(group.get()));
    EXPECT_FALSE(map->overlapsAt(3, 3, group.get()));
    EXPECT_FALSE(map->overlaps(rt::make<PxBasic>().get()));
    EXPECT_EQ(map->pixieType, PxBasic::TYPE_TILEMAP);
    EXPECT_TRUE(map->immovable);
    EXPECT_FALSE(map->moves);
}

TEST(PxBaseTilemap, OverlapsOnAConcreteMap) {
    PxG::staticInit();
    // The single wall is column 2, row 1, covering x from 16 to 24 and y from 8 to 16. The first
    // object lies wholly inside it, the second in tile (0, 0).
    auto map = grid(csv({"0000", "0010", "0000"}));
    auto onWall = rt::make<PxObject>(17, 9, 4, 4);
    auto inTheOpen = rt::make<PxObject>(1, 1, 4, 4);
    EXPECT_TRUE(map->overlaps(onWall.get()));
    EXPECT_FALSE(map->overlaps(inTheOpen.get()));
    // Groups go member by member, nested groups too; a plain basic is passed over.
    auto inner = rt::make<PxGroup>();
    inner->add(onWall);
    auto group = rt::make<PxGroup>();
    group->add(rt::make<PxBasic>());
    group->add(inTheOpen);
    EXPECT_FALSE(map->overlaps(group.get()));
    group->add(inner);
    EXPECT_TRUE(map->overlaps(group.get()));
    // With the map moved by (-16, -8) the open object sits on the wall.
    EXPECT_TRUE(map->overlapsAt(-16, -8, inTheOpen.get()));
    // With the map at (40, 40) the object ends left of and above it, so no tile is tested.
    EXPECT_FALSE(map->overlapsAt(40, 40, onWall.get()));

    EXPECT_TRUE(map->overlapsPoint(PxPoint::weak(20, 12)));
    EXPECT_FALSE(map->overlapsPoint(PxPoint::weak(4, 4)));
    auto camera = rt::make<PxCamera>(0, 0, 100, 100);
    camera->scroll->set(-16, -8);
    // The screen point becomes a map point by taking off the scroll: 4 + 16 = 20 and 4 + 8 = 12,
    // the wall point tested above.
    EXPECT_TRUE(map->overlapsPoint(PxPoint::weak(4, 4), true, camera.get()));
}

TEST(PxBaseTilemap, BoundsAndRayEntry) {
    auto map = grid(csv({"0000", "0000", "0000", "0000"}));
    // Four tiles of 8 pixels from 10 on make the map span 10 to 42 both ways.
    map->setPosition(10, 10);
    auto bounds = map->getBounds();
    EXPECT_EQ(bounds->x, 10);
    EXPECT_EQ(bounds->width, 32);
    auto mine = PxRect::get();
    // A rectangle passed in is filled and handed back, not replaced by a new one.
    EXPECT_EQ(map->getBounds(mine), mine);
    EXPECT_EQ(mine->height, 32);

    auto entry = map->calcRayEntry(PxPoint::weak(0, 20), PxPoint::weak(100, 20));
    ASSERT_TRUE(entry);
    EXPECT_DOUBLE_EQ(entry->x(), 10);
    EXPECT_DOUBLE_EQ(entry->y(), 20);
    // The exit is on the bounds shrunk by one pixel.
    auto exit = map->calcRayExit(PxPoint::weak(0, 20), PxPoint::weak(100, 20));
    ASSERT_TRUE(exit);
    // The right side is at 42, less one pixel gives 41.
    EXPECT_DOUBLE_EQ(exit->x(), 41);
    // A ray straight down at x = 0 passes left of the map, and a miss gives null.
    EXPECT_FALSE(map->calcRayEntry(PxPoint::weak(0, 0), PxPoint::weak(0, 100)));
}

TEST(PxBaseTilemap, DestroyDropsTheMap) {
    auto map = grid(csv({"11"}));
    map->destroy();
    EXPECT_TRUE(map->_data.empty());
    // With the data gone, reads fall back to 0 and writes are refused, so late calls on a
    // destroyed map do no harm.
    EXPECT_EQ(map->getTile(0, 0), 0);
    EXPECT_FALSE(map->setTileByIndex(0, 1));
}
