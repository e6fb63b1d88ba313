/*
 * Lists the tiles that can be entered in one step from a tile and prices that step. neighborsInto
 * does the work and getNeighbors wraps it with a fresh list; getInBoundDirections and canGo answer
 * parts of the same question one at a time, so a change to their rules belongs in neighborsInto
 * too. diagonalPolicy steers both halves: 0 allows straight steps only, any other value adds
 * diagonals, and 2 makes them cost double.
 */
#include "pixie/path/PxDiagonalPathfinder.h"

#include "pixie/tile/PxBaseTilemap.h"
#include "pixie/util/PxDirectionFlags.h"
#include "runtime/Num.h"

#include <climits>
#include <cstdint>

PxDiagonalPathfinder::PxDiagonalPathfinder(int32_t policy) : diagonalPolicy(policy) {}

PxDiagonalPathfinder::Ints PxDiagonalPathfinder::getNeighbors(DataArg data, int32_t from) {
    Ints result;
    neighborsInto(data, from, result);
    return result;
}

int32_t PxDiagonalPathfinder::getInBoundDirections(DataArg data, int32_t from) {
    if (!data || !data->map) return 0;
    const int32_t column = data->getX(from), row = data->getY(from);
    int32_t flags = 0;
    if (column > 0) flags |= PxDirectionFlags::LEFT;
    // Widened before subtracting, so that even the smallest 32-bit width cannot overflow.
    if (column < int64_t(data->map->widthInTiles) - 1) flags |= PxDirectionFlags::RIGHT;
    if (row > 0) flags |= PxDirectionFlags::UP;
    if (row < int64_t(data->map->heightInTiles) - 1) flags |= PxDirectionFlags::DOWN;
    return flags;
}

bool PxDiagonalPathfinder::canGo(DataArg data, int32_t to, int32_t) { return data && data->isOpen(to); }

void PxDiagonalPathfinder::neighborsInto(DataArg data, int32_t from, Ints& out) {
    // Cleared before any early return, so a reused list never keeps neighbours of an earlier tile.
    out.clear();
    if (!data || !data->map) return;
    const PxBaseTilemap& map = *data->map;
    // getInBoundDirections, isExcluded and canGo, read straight from the
    // lists: the flood asks for every tile it reaches.
    const int32_t w = map.widthInTiles, h = map.heightInTiles;
    if (w == 0) {
        getInBoundDirections(data, from); // a map of no width has no columns: its error
        return;
    }
    // On a map 10 wide, tile 23 is column 3 of row 2.
    const int32_t column = w > 0 && from >= 0 ? from % w : rt::imod(from, w);
    const int32_t row = static_cast<int32_t>(static_cast<int64_t>(from) / w);
    const std::vector<uint8_t>& reached = data->excludedFlags();
    const std::vector<int32_t>& cells = map._data;
    const std::vector<PxBaseTilemap::TileObjectRef>& objects = map._tileObjects;
    // Positions in 64 bits: a map's counts come from scripts and files, and
    // a neighbour of a tile on a very wide map is past the 32-bit range.
    auto open = [&](int64_t to) {
        if (to < 0 || to > INT32_MAX) return false;
        if (static_cast<size_t>(to) < reached.size() && reached[size_t(to)]) return false;
        const int32_t tile = static_cast<size_t>(to) < cells.size() ? cells[size_t(to)] : 0;
        // A tile number without a tile object blocks nothing, so it counts as open.
        if (tile < 0 || static_cast<size_t>(tile) >= objects.size()) return true;
        const PxTileObject* object = objects[size_t(tile)].get();
        return !object || object->allowCollisions == 0;
    };
    int32_t found[8];
    int count = 0;
    // The result tells whether the tile was added, so up, down, left and right below mean both
    // inside the map and open.
    auto add = [&](bool condition, int64_t to) {
        if (!condition || !open(to)) return false;
        found[count++] = static_cast<int32_t>(to);
        return true;
    };
    const int64_t at = from, wide = w;
    const bool up = add(row > 0, at - wide);
    const bool down = add(row < int64_t(h) - 1, at + wide);
    const bool left = add(column > 0, at - 1);
    const bool right = add(column < wide - 1, at + 1);
    if (diagonalPolicy != 0) {
        // A diagonal needs both straight tiles beside it, so paths do not cut corners. From 23 on
        // a map 10 wide, a blocked 13 rules out 12 and 14 as well.
        add(up && left, at - wide - 1);
        add(up && right, at - wide + 1);
        add(down && left, at + wide - 1);
        add(down && right, at + wide + 1);
    }
    for (int i = 0; i < count; ++i) out.push_back(found[i]);
}

int32_t PxDiagonalPathfinder::getDistance(DataArg data, int32_t from, int32_t to) {
    // The step is diagonal when column and row both differ: from 23 to 12 on a map 10 wide costs 2
    // under policy 2 and 1 under the others. The width is tested before getX and getY are called.
    if (diagonalPolicy != 0 && data && data->map && data->map->widthInTiles != 0 &&
        data->getX(from) != data->getX(to) && data->getY(from) != data->getY(to))
        return diagonalPolicy == 2 ? 2 : 1;
    return 1;
}

PX_REGISTER(PxDiagonalPathfinder, "pixie.path.PxDiagonalPathfinder") {
    using F = PxDiagonalPathfinder;
    r.field("diagonalPolicy", &F::diagonalPolicy);
    r.method("getInBoundDirections", &F::getInBoundDirections);
    r.method("canGo", &F::canGo, {rt::Dynamic(0)});
    r.constructor<int32_t>({rt::Dynamic(0)});
}
