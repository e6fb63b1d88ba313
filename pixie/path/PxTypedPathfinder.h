#pragma once
// The generic grid search: floods outward from the start tile, recording
// for each tile reached its cost and the tile it came from, reads the route
// back from the goal, turns it into tile-centre points (the first and last
// exactly the requested ones) and thins them with a PxPathSimplifier. Which
// moves are allowed and what they cost is a subclass's getNeighbors and
// getDistance; here both throw.
//
//   auto finder = rt::make<PxDiagonalPathfinder>(1);
//   auto points = finder->findPath(map.get(), PxPoint::weak(4, 4), PxPoint::weak(100, 60));
//   if (points) sprite->set_path(rt::make<PxPath>(*points));
#include "pixie/math/PxPoint.h"
#include "pixie/path/PxTypedPathfinderData.h"
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <vector>

class PxBaseTilemap;

class PxTypedPathfinder : public rt::Object {
    PX_CLASS(PxTypedPathfinder, rt::Object)
public:
    using Ints = std::vector<int32_t>;
    using PointRef = rt::Ref<PxPoint>;
    using PointArg = const rt::Ref<PxPoint>&;
    using Points = std::vector<PointRef>;
    using DataRef = rt::Ref<PxTypedPathfinderData>;
    using DataArg = const rt::Ref<PxTypedPathfinderData>&;
    using CreateData = rt::Callback<DataRef(PxBaseTilemap*, int32_t, int32_t)>;

    // Unset: records of PxTypedPathfinderData.
    explicit PxTypedPathfinder(CreateData createData = nullptr);
    explicit PxTypedPathfinder(rt::EmptyInit e) : rt::Object(e) {}
    ~PxTypedPathfinder() override;

    CreateData createData;

    virtual Ints getNeighbors(DataArg data, int32_t from);
    virtual int32_t getDistance(DataArg data, int32_t from, int32_t to);

    // simplify: a PxPathSimplifier value; null is LINE.
    std::optional<Points> findPath(PxBaseTilemap* map, PointArg start, PointArg end, const rt::Dynamic& simplify = {});
    std::optional<Ints> findPathIndices(DataArg data);
    std::optional<Ints> findPathIndicesHelper(PxBaseTilemap* map, int32_t startIndex, int32_t endIndex);
    DataRef computePathData(PxBaseTilemap* map, int32_t startIndex, int32_t endIndex, bool stopAtGoal = true);
    // The flood; null when the start or goal is off the map or collides.
    DataRef compute(DataArg data, bool stopAtGoal = true);
    bool hasValidInitialData(DataArg data);
    bool isComplete(DataArg data);
    bool isTileSolved(DataArg data, int32_t index);
    Points getPathPointsFromIndices(DataArg data, const Ints& indices);

    // simplify: a PxPathSimplifier value; null keeps the points.
    Points simplifyPath(DataArg data, Points points, const rt::Dynamic& simplify);
    Points simplifyLine(Points points);
    Points simplifyRay(DataArg data, Points points);
    Points simplifyRayStep(DataArg data, Points points, double resolution);
    Points simplifyRayBox(DataArg data, Points points, double width, double height);

protected:
    // The neighbours of from into out; the flood calls this once per tile.
    // The base asks getNeighbors; a finder that can fill a reused list
    // overrides it too.
    virtual void neighborsInto(DataArg data, int32_t from, Ints& out);

private:
    Ints _scratch;
};
