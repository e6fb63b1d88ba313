#include "pixie/path/PxDiagonalPathfinder.h"

#include "pixie/tile/PxBaseTilemap.h"
#include "pixie/util/PxDirectionFlags.h"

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
    if (column < data->map->widthInTiles - 1) flags |= PxDirectionFlags::RIGHT;
    if (row > 0) flags |= PxDirectionFlags::UP;
    if (row < data->map->heightInTiles - 1) flags |= PxDirectionFlags::DOWN;
    return flags;
}

bool PxDiagonalPathfinder::canGo(DataArg data, int32_t to, int32_t) { return data->getTileCollisionsByIndex(to) == 0; }

void PxDiagonalPathfinder::neighborsInto(DataArg data, int32_t from, Ints& out) {
    out.clear();
    if (!data || !data->map) return;
    const int32_t inBound = getInBoundDirections(data, from);
    const int32_t w = data->map->widthInTiles;
    auto add = [&](bool condition, int32_t to, int32_t direction) {
        if (!condition || data->isExcluded(to) || !canGo(data, to, direction)) return false;
        out.push_back(to);
        return true;
    };
    using D = PxDirectionFlags;
    const bool up = add((inBound & D::UP) != 0, from - w, D::UP);
    const bool down = add((inBound & D::DOWN) != 0, from + w, D::DOWN);
    const bool left = add((inBound & D::LEFT) != 0, from - 1, D::LEFT);
    const bool right = add((inBound & D::RIGHT) != 0, from + 1, D::RIGHT);
    if (diagonalPolicy != 0) {
        add(up && left, from - w - 1, D::UP | D::LEFT);
        add(up && right, from - w + 1, D::UP | D::RIGHT);
        add(down && left, from + w - 1, D::DOWN | D::LEFT);
        add(down && right, from + w + 1, D::DOWN | D::RIGHT);
    }
}

int32_t PxDiagonalPathfinder::getDistance(DataArg data, int32_t from, int32_t to) {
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
