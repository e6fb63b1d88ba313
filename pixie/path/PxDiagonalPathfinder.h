#pragma once
// Four-way moves, and with a diagonal policy eight-way ones: 0 no
// diagonals, 1 diagonals at cost 1, 2 diagonals at cost 2. A diagonal is
// tried only when both orthogonal tiles beside it were open and not yet
// reached, so routes never cut a corner.
#include "pixie/path/PxTypedPathfinder.h"

class PxDiagonalPathfinder : public PxTypedPathfinder {
    PX_CLASS(PxDiagonalPathfinder, PxTypedPathfinder)
public:
    explicit PxDiagonalPathfinder(int32_t diagonalPolicy = 0);
    explicit PxDiagonalPathfinder(rt::EmptyInit e) : PxTypedPathfinder(e) {}

    int32_t diagonalPolicy = 0;

    Ints getNeighbors(DataArg data, int32_t from) override;
    int32_t getDistance(DataArg data, int32_t from, int32_t to) override;
    // The directions (PxDirectionFlags) that stay on the map from the tile.
    int32_t getInBoundDirections(DataArg data, int32_t from);
    // The tile has no collision flags; the direction is not consulted.
    // (The flood's own neighbour walk asks the record directly.)
    bool canGo(DataArg data, int32_t to, int32_t direction = 0);

protected:
    void neighborsInto(DataArg data, int32_t from, Ints& out) override;
};
