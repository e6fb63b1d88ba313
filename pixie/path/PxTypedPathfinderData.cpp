/*
 * Prepares and reads back the record of one flood. The constructor sizes the per-tile lists from
 * the map and marks the start as reached; a search then fills distances and moves, and
 * getPathIndicesTo follows moves back into a route. The lists are sized once, so they fit the map
 * only while its tile count stays the same.
 */
#include "pixie/path/PxTypedPathfinderData.h"

#include "pixie/tile/PxBaseTilemap.h"
#include "runtime/Num.h"

#include <algorithm>

PxTypedPathfinderData::PxTypedPathfinderData(PxBaseTilemap* newMap, int32_t start, int32_t end)
    : startIndex(start), endIndex(end), map(newMap) {
    // No map, or a negative tile count, gives empty lists instead of a huge size_t.
    const size_t tiles = newMap ? static_cast<size_t>(std::max(newMap->totalTiles, 0)) : 0;
    distances.assign(tiles, -1);
    moves.assign(tiles, -1);
    _excludedFlags.assign(tiles, 0);
    // A flood that reaches every tile lists every tile once.
    excluded.reserve(tiles);
    // A start off the map gets no distance and no flag, yet is still listed in excluded. The
    // start's move stays -1, which ends the walk back in getPathIndicesTo.
    if (start >= 0 && static_cast<size_t>(start) < tiles) distances[size_t(start)] = 0;
    addExcluded(start);
}

PxTypedPathfinderData::~PxTypedPathfinderData() = default;

int32_t PxTypedPathfinderData::getX(int32_t index) const { return rt::imod(index, map ? map->widthInTiles : 0); }

// Tile 23 on a map 10 wide is in row 2; without a map or a width the answer is 0, not a division
// by zero.
int32_t PxTypedPathfinderData::getY(int32_t index) const {
    const int32_t w = map ? map->widthInTiles : 0;
    if (w == 0) return 0;
    return static_cast<int32_t>(static_cast<int64_t>(index) / w);
}

bool PxTypedPathfinderData::hasValidStartEnd() const {
    const int32_t total = map ? map->totalTiles : 0;
    return startIndex >= 0 && startIndex < total && endIndex >= 0 && endIndex < total;
}

int32_t PxTypedPathfinderData::getTileCollisionsByIndex(int32_t index) const {
    return map ? map->getTileCollisions(map->getTileByIndex(index)) : 0;
}

std::optional<PxTypedPathfinderData::Ints> PxTypedPathfinderData::getPathIndicesTo(int32_t end) const {
    // The start has no move, so the next test would take it for unreached; it is answered first.
    if (end == startIndex) return Ints{startIndex, end};
    if (end < 0 || static_cast<size_t>(end) >= moves.size() || moves[size_t(end)] == -1) return std::nullopt;
    Ints path;
    // Each tile is reached from a tile reached before it, so the walk back
    // ends; the bound only guards a record edited by hand into a loop.
    for (int32_t at = end; at != -1 && path.size() <= moves.size(); at = moves[size_t(at)]) {
        // With start 0, moves[5] = 1 and moves[1] = 0, the walk from 5 gathers 5, 1, 0 and the
        // reversal gives 0, 1, 5.
        path.push_back(at);
        if (at < 0 || static_cast<size_t>(at) >= moves.size()) break;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

void PxTypedPathfinderData::destroy() {
    map = nullptr;
    distances.clear();
    moves.clear();
    excluded.clear();
    _excludedFlags.clear();
}

PX_REGISTER(PxTypedPathfinderData, "pixie.path.PxTypedPathfinderData") {
    using D = PxTypedPathfinderData;
    r.implements<IPxDestroyable>();
    r.field("startIndex", &D::startIndex);
    r.field("endIndex", &D::endIndex);
    r.field("map", &D::map);
    r.field("distances", &D::distances);
    r.field("moves", &D::moves);
    r.field("excluded", &D::excluded);
    r.field("foundEnd", &D::foundEnd);
    r.method("getX", &D::getX);
    r.method("getY", &D::getY);
    r.method("hasValidStartEnd", &D::hasValidStartEnd);
    r.method("isExcluded", &D::isExcluded);
    r.method("getTileCollisionsByIndex", &D::getTileCollisionsByIndex);
    r.method("getPathIndices", &D::getPathIndices);
    r.method("getPathIndicesTo", &D::getPathIndicesTo);
    r.method("destroy", &D::destroy);
    r.constructor<PxBaseTilemap*, int32_t, int32_t>({rt::Dynamic(), rt::Dynamic(0), rt::Dynamic(0)});
}
