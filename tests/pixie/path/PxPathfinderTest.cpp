/*
 * Runs the tile route finders over small maps written out as text, where a tile's index is row *
 * width + column. Some tests go through the map's findPath, which takes pixel points and gives
 * points back; others call a finder with tile indices, or read its search data when there is no
 * route to look at. The simplifiers are tried on hand-made point lists, with a data object
 * supplying the map that rays are tested against. The last test shows that the base finder raises
 * errors where a subclass must supply the moves.
 */
#include "pixie/path/PxDiagonalPathfinder.h"
#include "pixie/path/PxPathSimplifier.h"
#include "pixie/path/PxTypedPathfinder.h"
#include "pixie/path/PxTypedPathfinderData.h"
#include "pixie/tile/GridTilemap.h"
#include "runtime/Enum.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Ints = std::vector<int32_t>;
using Points = PxTypedPathfinder::Points;
using tiletest::csv;
using tiletest::GridTilemap;

// Tiles of 8 pixels; 1 is a wall.
rt::Ref<GridTilemap> room(std::initializer_list<const char*> rows) {
    auto map = rt::make<GridTilemap>();
    map->loadMapFromCSV(csv(rows), {}, 8, 8);
    return map;
}

// Builds the CSV by joining cells with commas and ending each row with a newline, so side 2 gives
// two lines of 0,0. The tiles are 8 pixels here as in room, so centre fits both.
rt::Ref<GridTilemap> openRoom(int side) {
    std::vector<std::string> rows(size_t(side), std::string(size_t(side), '0'));
    std::string text;
    for (auto& r : rows) {
        for (size_t i = 0; i < r.size(); ++i) text += (i ? ",0" : "0");
        text += "\n";
    }
    auto map = rt::make<GridTilemap>();
    map->loadMapFromCSV(text, {}, 8, 8);
    return map;
}

// Half a tile is added to the tile's corner: centre(2, 2) is pixel (20, 20), inside tile 12 of a
// map 5 wide.
PxPoint::PointRef centre(int col, int row) { return PxPoint::weak(col * 8 + 4, row * 8 + 4); }

Points line(std::initializer_list<std::pair<double, double>> xy) {
    Points points;
    for (auto [x, y] : xy) points.push_back(PxPoint::get(x, y));
    return points;
}

// Takes plain numbers out of the points, so routes compare by position, whichever point objects
// hold them.
std::vector<std::pair<double, double>> coords(const Points& points) {
    std::vector<std::pair<double, double>> out;
    for (const auto& p : points) out.emplace_back(p->x(), p->y());
    return out;
}

// Whether each step of a route of tile indices moves to a side or corner
// neighbour of a map w tiles wide.
bool onlyOrthogonal(const Ints& path, int32_t w) {
    // With w = 5 a side step changes the index by 1 or 5, while a corner step changes it by 4 or 6
    // and gives false. A route of one tile or none passes.
    for (size_t i = 1; i < path.size(); ++i)
        if (std::abs(path[i] - path[i - 1]) != 1 && std::abs(path[i] - path[i - 1]) != w) return false;
    return true;
}

// Hands back the search's own data instead of a route, so a test can still read distances, moves
// and reached tiles when foundEnd is false.
rt::Ref<PxTypedPathfinderData> flood(PxBaseTilemap* map, int32_t start, int32_t end, int32_t policy) {
    auto finder = rt::make<PxDiagonalPathfinder>(policy);
    return finder->computePathData(map, start, end);
}

} // namespace

TEST(PxPathfinder, StartOnTheGoalFindsNoRoute) {
    auto map = openRoom(5);
    EXPECT_FALSE(map->findPath(centre(2, 2), centre(2, 2)));
    auto data = flood(map.get(), 12, 12, 1);
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->foundEnd);
    EXPECT_EQ(data->moves[12], -1);
    // Tracing a path to the start itself still lists both ends, so tile 12 appears twice.
    EXPECT_EQ(data->getPathIndicesTo(data->startIndex), (Ints{12, 12}));
}

TEST(PxPathfinder, NoRouteOffTheMapOntoWallsOrIntoAClosedRoom) {
    // The first room is the 3 by 3 block at the top left. Its tile 12 touches open tile 18 only at
    // a corner, between walls 13 and 17, so the count of 9 below also shows that a flood with
    // diagonals allowed does not slip through there.
    auto map = room({"00010", "00010", "00011", "11100", "00100"});
    struct Case {
        const char* name;
        PxPoint::PointRef start, end;
    };
    const Case cases[] = {
        {"start off the map", PxPoint::weak(-3, 4), centre(0, 0)},
        {"goal off the map", centre(0, 0), PxPoint::weak(4, 400)},
        {"start on a wall", centre(3, 0), centre(0, 0)},
        {"goal on a wall", centre(0, 0), centre(0, 3)},
        {"walled-off goal", centre(0, 0), centre(4, 4)},
    };
    for (const Case& c : cases) EXPECT_FALSE(map->findPath(c.start, c.end, {}, 1)) << c.name;
    auto data = flood(map.get(), 0, 24, 1);
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->foundEnd);
    // The flood reached every tile of the first room and nothing beyond.
    EXPECT_EQ(data->excluded.size(), 9u);
    EXPECT_EQ(data->distances[24], -1);
    // Tile 3 is a wall. A search starting there gives no result at all, unlike the walled-off goal
    // above, which still leaves data to read.
    EXPECT_FALSE(rt::make<PxDiagonalPathfinder>()->compute(rt::make<PxTypedPathfinderData>(map.get(), 3, 0)));

    // A map claiming a width past every neighbour's 32-bit index still
    // searches only the tiles it holds.
    auto wide = rt::make<GridTilemap>();
    // From tile 1 a step down would be 1 + 2147483647, one more than int32_t can hold, so such a
    // neighbour has to be ruled out without forming a wrapped index.
    wide->loadMapFromArray({0, 0}, INT32_MAX, 1);
    EXPECT_EQ(rt::make<PxDiagonalPathfinder>(1)->findPathIndicesHelper(wide.get(), 0, 1), (Ints{0, 1}));
}

TEST(PxPathfinder, DiagonalPolicies) {
    auto map = openRoom(5);
    auto finder = rt::make<PxDiagonalPathfinder>(0);
    // Four steps right and four down are 8 moves, so 9 tiles counting both ends. With diagonals, 4
    // moves are enough, so 5 tiles.
    auto straight = finder->findPathIndicesHelper(map.get(), 0, 24);
    ASSERT_TRUE(straight);
    EXPECT_EQ(straight->size(), 9u);
    EXPECT_TRUE(onlyOrthogonal(*straight, 5));

    // The finder reads its policy at each search, so the same object can be switched between
    // calls.
    finder->diagonalPolicy = 1;
    auto diagonal = finder->findPathIndicesHelper(map.get(), 0, 24);
    ASSERT_TRUE(diagonal);
    EXPECT_EQ(diagonal->size(), 5u);
    EXPECT_FALSE(onlyOrthogonal(*diagonal, 5));

    // One wall beside the diagonal forbids it: around by the open side.
    auto corner = room({"01", "00"});
    auto around = finder->findPathIndicesHelper(corner.get(), 0, 3);
    EXPECT_EQ(around, (Ints{0, 2, 3}));
    EXPECT_EQ(finder->findPathIndicesHelper(openRoom(2).get(), 0, 3), (Ints{0, 3}));

    // The start's diagonal neighbour costs 1 with policy 1 and 2 with policy 2.
    auto small = openRoom(3);
    struct Case {
        int32_t policy, diagonalCost;
    };
    // Tile 4 is the middle of the 3 by 3 map. Policy 0 gets there by two side steps, such as 0, 1,
    // 4, so its distance of 2 matches policy 2, where the diagonal itself is allowed but dearer.
    for (Case c : {Case{0, 2}, Case{1, 1}, Case{2, 2}}) {
        auto distances = small->computePathDistance(0, 8, c.policy, false);
        ASSERT_TRUE(distances);
        EXPECT_EQ((*distances)[4], c.diagonalCost) << c.policy;
        EXPECT_EQ((*distances)[0], 0);
        EXPECT_EQ((*distances)[1], 1);
    }
    EXPECT_EQ(PxBaseTilemap::getDiagonalPathfinder(1)->diagonalPolicy, 1);
    EXPECT_EQ(PxBaseTilemap::getDiagonalPathfinder(2), PxBaseTilemap::diagonalPathfinder);
}

TEST(PxPathfinder, ReachedTilesAreListedInOrderAndFlaggedAlike) {
    auto map = room({"0000", "0110", "0000"});
    // Despite its name, excluded lists the tiles the search has reached, start first, so walls 5
    // and 6 stay out of it.
    auto data = flood(map.get(), 0, 11, 0);
    ASSERT_TRUE(data && data->foundEnd);
    EXPECT_EQ(data->excluded.front(), 0);
    // Goes from -1 to 12, one index beyond either end of the 12 tiles, so isExcluded must also
    // cope with indices outside the map.
    for (int32_t i = -1; i <= map->totalTiles; ++i) {
        const bool listed = std::find(data->excluded.begin(), data->excluded.end(), i) != data->excluded.end();
        EXPECT_EQ(data->isExcluded(i), listed) << i;
    }
    EXPECT_FALSE(data->isExcluded(5)); // a wall
    EXPECT_EQ(data->getPathIndices()->front(), 0);
    EXPECT_EQ(data->getPathIndices()->back(), 11);
}

TEST(PxPathfinder, RoutePointsStartAndEndWhereAsked) {
    auto map = openRoom(5);
    // The points lie in tiles 0 and 24 but off their centres. The route's ends must be these exact
    // pixels, while the 7 points between them sit on centres, where the remainder by 8 is 4.
    auto points = map->findPath(PxPoint::weak(1, 2), PxPoint::weak(37, 38), PxPathSimplifier::NONE(), 0);
    ASSERT_TRUE(points);
    ASSERT_EQ(points->size(), 9u);
    EXPECT_EQ(points->front()->x(), 1);
    EXPECT_EQ(points->front()->y(), 2);
    EXPECT_EQ(points->back()->x(), 37);
    EXPECT_EQ(points->back()->y(), 38);
    for (size_t i = 1; i + 1 < points->size(); ++i) {
        EXPECT_EQ(std::fmod((*points)[i]->x(), 8), 4) << i;
        EXPECT_EQ(std::fmod((*points)[i]->y(), 8), 4) << i;
    }
    // By default LINE thins the route; its ends stay.
    auto thinned = map->findPath(PxPoint::weak(1, 2), PxPoint::weak(37, 38));
    ASSERT_TRUE(thinned);
    EXPECT_LE(thinned->size(), points->size());
    EXPECT_EQ(thinned->front()->x(), 1);
    EXPECT_EQ(thinned->back()->x(), 37);
}

TEST(PxPathfinder, Simplifiers) {
    auto map = room({"00000", "00000", "00100", "00000", "00000"});
    auto finder = rt::make<PxDiagonalPathfinder>();
    // No search is run on this data; the simplifiers need it only for the map behind it.
    auto data = rt::make<PxTypedPathfinderData>(map.get(), 0, 24);
    const auto run = line({{4, 4}, {12, 4}, {20, 4}, {28, 4}, {36, 4}});

    EXPECT_EQ(coords(finder->simplifyLine(run)), coords(line({{4, 4}, {36, 4}})));
    EXPECT_EQ(coords(finder->simplifyPath(data, run, PxPathSimplifier::NONE())), coords(run));
    // A null simplifier leaves all 5 points in place, where LINE would have cut this straight run
    // to 2.
    EXPECT_EQ(finder->simplifyPath(data, run, rt::Dynamic()).size(), 5u);
    EXPECT_EQ(coords(finder->simplifyRay(data, run)), coords(line({{4, 4}, {36, 4}})));

    // Across the wall in the middle the ray is blocked: the corner point stays.
    const auto bend = line({{4, 20}, {20, 4}, {36, 20}});
    // The middle wall covers pixels 16 to 24 both ways, so a ray along y = 20 from x = 4 to 36
    // runs into it. The clear bend's ends are joined along y = 4, in the open top row, so its
    // middle point can go.
    EXPECT_EQ(finder->simplifyRay(data, bend).size(), 3u);
    EXPECT_EQ(finder->simplifyRayStep(data, bend, 4).size(), 3u);
    const auto clearBend = line({{4, 4}, {20, 12}, {36, 4}});
    EXPECT_EQ(finder->simplifyRay(data, clearBend).size(), 2u);

    // Made by constructor name with their payloads, as scripts make them.
    const rt::EnumInfo* kinds = rt::findEnum("pixie.path.PxPathSimplifier");
    ASSERT_TRUE(kinds);
    const rt::Dynamic step[] = {rt::Dynamic(2.0)};
    EXPECT_EQ(finder->simplifyPath(data, bend, rt::Dynamic(kinds->createByName("RAY_STEP", step))).size(), 3u);
    const rt::Dynamic box[] = {rt::Dynamic(3.0), rt::Dynamic(3.0)};
    EXPECT_EQ(finder->simplifyPath(data, clearBend, rt::Dynamic(kinds->createByName("RAY_BOX", box))).size(), 2u);
    // The result is taken as the callback returns it, even when that drops the route's start.
    rt::Callback<Points(rt::Ref<PxTypedPathfinderData>, Points)> lastOnly =
        [](rt::Ref<PxTypedPathfinderData>, Points points) { return Points{points.back()}; };
    auto custom = PxPathSimplifier::CUSTOM(rt::Dynamic(lastOnly.function()));
    EXPECT_EQ(coords(finder->simplifyPath(data, run, rt::Dynamic(custom))), coords(line({{36, 4}})));
    EXPECT_TRUE(PxPathSimplifier::RAY_BOX(3, 3)->equals(*kinds->createByName("RAY_BOX", box)));

    // Across the open room RAY keeps only the two ends.
    auto open = openRoom(6);
    // Policy 0 allows no diagonal step, so the route has 11 tiles before RAY cuts it to its ends.
    auto straight = open->findPath(centre(0, 0), centre(5, 5), PxPathSimplifier::RAY(), 0);
    ASSERT_TRUE(straight);
    EXPECT_EQ(straight->size(), 2u);
}

TEST(PxPathfinder, RayBoxTestsTheFourCornersInOrder) {
    struct RecordingMap : GridTilemap {
        // Coordinates are copied at the time of each call, so moving the same point afterwards
        // cannot change what was recorded.
        std::vector<std::pair<double, double>> starts, ends;
        // Answering true makes each ray count as clear, which is why the middle point is dropped
        // below.
        bool ray(PointArg start, PointArg end, PointArg = nullptr) override {
            starts.emplace_back(start->x(), start->y());
            ends.emplace_back(end->x(), end->y());
            return true;
        }
    };
    auto map = rt::make<RecordingMap>();
    map->loadMapFromCSV(csv({"000", "000"}));
    auto data = rt::make<PxTypedPathfinderData>(map.get(), 0, 5);
    auto finder = rt::make<PxDiagonalPathfinder>();
    // A box 5 wide and 3 high reaches 2 pixels to either side of the point and 1 above and below,
    // which is 5 by 3 counting the middle pixel. One middle point means exactly four rays.
    auto left = finder->simplifyRayBox(data, line({{10, 10}, {99, 99}, {30, 50}}), 5, 3);
    EXPECT_EQ(coords(left), coords(line({{10, 10}, {30, 50}})));
    // w = 4 and h = 2: both ends moved by (-2, -1), then right, down, left.
    const std::vector<std::pair<double, double>> starts{{8, 9}, {12, 9}, {12, 11}, {8, 11}};
    const std::vector<std::pair<double, double>> ends{{28, 49}, {32, 49}, {32, 51}, {28, 51}};
    EXPECT_EQ(map->starts, starts);
    EXPECT_EQ(map->ends, ends);
}

TEST(PxPathfinder, TheGenericFinderLeavesMovesToSubclasses) {
    auto map = openRoom(3);
    auto finder = rt::make<PxTypedPathfinder>();
    auto data = rt::make<PxTypedPathfinderData>(map.get(), 0, 8);
    const std::string neighbours =
        "PxTilemapPathPolicy.getNeighbors should not be called, It must be overriden in derived classes";
    try {
        map->findPathCustom(finder.get(), centre(0, 0), centre(2, 2));
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        // Comparing with a std::string checks the text itself; two plain char pointers would
        // compare addresses, hence EXPECT_STREQ further down.
        EXPECT_EQ(e.what(), neighbours);
    }
    try {
        finder->getDistance(data, 0, 1);
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_STREQ(e.what(),
                     "PxTilemapPathPolicy.getDistance should not be called, It must be overriden in derived classes");
    }
    EXPECT_FALSE(map->findPathCustom(nullptr, centre(0, 0), centre(2, 2)));
}
