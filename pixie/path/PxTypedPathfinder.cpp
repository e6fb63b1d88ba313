/*
 * Finds routes over a tilemap by flooding outward from the start tile, then turns the tile indices
 * into points and thins them. findPath drives it all: createData makes the search record, compute
 * fills its distances and moves, the record yields the route, and simplifyPath reduces it before
 * the record is destroyed. The record carries the state between the steps. Which tiles adjoin and
 * what a step costs come from derived classes, as the base versions of getNeighbors and
 * getDistance throw.
 */
#include "pixie/path/PxTypedPathfinder.h"

#include "pixie/path/PxPathSimplifier.h"
#include "pixie/tile/PxBaseTilemap.h"
#include "runtime/Error.h"

#include <algorithm>

// An empty factory is replaced by one making the plain record, so createData can be called without
// a test. A factory passed in may supply a derived record.
PxTypedPathfinder::PxTypedPathfinder(CreateData create) : createData(std::move(create)) {
    if (!createData)
        createData = [](PxBaseTilemap* map, int32_t startIndex, int32_t endIndex) {
            return rt::make<PxTypedPathfinderData>(map, startIndex, endIndex);
        };
}

PxTypedPathfinder::~PxTypedPathfinder() = default;

PxTypedPathfinder::Ints PxTypedPathfinder::getNeighbors(DataArg, int32_t) {
    throw rt::Error("PxTilemapPathPolicy.getNeighbors should not be called, It must be overriden in derived classes");
}

int32_t PxTypedPathfinder::getDistance(DataArg, int32_t, int32_t) {
    throw rt::Error("PxTilemapPathPolicy.getDistance should not be called, It must be overriden in derived classes");
}

// compute calls this form with one list it reuses for every tile. An override must replace the
// contents of out, since compute does not clear it.
void PxTypedPathfinder::neighborsInto(DataArg data, int32_t from, Ints& out) { out = getNeighbors(data, from); }

// --- searching ---------------------------------------------------------------------

std::optional<PxTypedPathfinder::Points> PxTypedPathfinder::findPath(PxBaseTilemap* map, PointArg start, PointArg end,
                                                                     const rt::Dynamic& simplify) {
    // Weak points are released on every way out, including this one, so the caller need not do so
    // after a failed search.
    if (!map || !start || !end) {
        if (start) start->putWeak();
        if (end) end->putWeak();
        return std::nullopt;
    }
    // The coordinates are copied first because the points may be reused once released, and they
    // are needed again for the ends of the route.
    const double sx = start->x(), sy = start->y(), ex = end->x(), ey = end->y();
    start->putWeak();
    end->putWeak();
    const int32_t startIndex = map->getTileIndexByCoords(PxPoint::weak(sx, sy));
    const int32_t endIndex = map->getTileIndexByCoords(PxPoint::weak(ex, ey));
    DataRef data = createData(map, startIndex, endIndex);
    if (!data) return std::nullopt;
    std::optional<Ints> indices = findPathIndices(data);
    if (!indices) {
        data->destroy();
        return std::nullopt;
    }
    Points points = getPathPointsFromIndices(data, *indices);
    // Tile positions at both ends give way to the requested coordinates. In a route of one point,
    // front and back are the same, and the end coordinates win.
    if (!points.empty()) {
        // The route begins and ends exactly where it was asked to.
        if (!points.front()) points.front() = PxPoint::get();
        points.front()->set(sx, sy);
        if (!points.back()) points.back() = PxPoint::get();
        points.back()->set(ex, ey);
    }
    // Null means LINE. This must run before the record is destroyed, as the ray tests reach the
    // map through it.
    points = simplifyPath(data, std::move(points), simplify.isNull() ? rt::Dynamic(PxPathSimplifier::LINE()) : simplify);
    data->destroy();
    return points;
}

// The result of compute is not needed: it works on the record in place, and foundEnd tells whether
// there is a route to read back.
std::optional<PxTypedPathfinder::Ints> PxTypedPathfinder::findPathIndices(DataArg data) {
    if (!data) return std::nullopt;
    compute(data);
    if (!data->foundEnd) return std::nullopt;
    return data->getPathIndicesTo(data->endIndex);
}

// For callers that want only the indices; the record is made and destroyed here.
std::optional<PxTypedPathfinder::Ints> PxTypedPathfinder::findPathIndicesHelper(PxBaseTilemap* map, int32_t startIndex,
                                                                                int32_t endIndex) {
    DataRef data = createData(map, startIndex, endIndex);
    std::optional<Ints> indices = findPathIndices(data);
    if (data) data->destroy();
    return indices;
}

// Hands the filled record to the caller without destroying it, so its distances and moves can be
// read. The result is null when the start or end is not valid.
PxTypedPathfinder::DataRef PxTypedPathfinder::computePathData(PxBaseTilemap* map, int32_t startIndex, int32_t endIndex,
                                                              bool stopAtGoal) {
    DataRef data = createData(map, startIndex, endIndex);
    return compute(data, stopAtGoal);
}

// Spreads in waves: current holds the tiles reached in the last one, next those it improves. A
// distance of -1 means not reached, and moves keeps the tile each one was entered from. With
// stopAtGoal the flood ends after the wave in which the end is found; without it, it runs until no
// tile improves.
PxTypedPathfinder::DataRef PxTypedPathfinder::compute(DataArg data, bool stopAtGoal) {
    if (!data || !hasValidInitialData(data)) return nullptr;
    Ints current{data->startIndex}, next, neighbors;
    while (!current.empty()) {
        next.clear();
        for (int32_t c : current) {
            // The lists are read again at every step: a finder's own
            // neighbour or cost function may replace them.
            if (c < 0 || static_cast<size_t>(c) >= data->distances.size()) continue;
            const int32_t d = data->distances[size_t(c)];
            neighborsInto(data, c, neighbors);
            for (int32_t n : neighbors) {
                if (n < 0 || static_cast<size_t>(n) >= data->distances.size()) continue;
                const int32_t dn = data->distances[size_t(n)];
                // Saves the cost call: with costs of zero or more, a tile no farther than this one
                // cannot be improved from here.
                if (dn != -1 && d >= dn) continue;
                const int32_t cost = getDistance(data, c, n);
                if (static_cast<size_t>(n) >= data->distances.size()) continue;
                // A reached tile is taken again only for a strictly shorter way. From distance 3
                // at cost 1, a tile at 5 drops to 4 and is queued again so its neighbours can gain
                // too; at cost 2 it stays. Being strict also keeps equal routes from requeuing
                // each other for ever.
                if (dn != -1 && d + cost >= dn) continue;
                data->distances[size_t(n)] = d + cost;
                if (static_cast<size_t>(n) < data->moves.size()) data->moves[size_t(n)] = c;
                next.push_back(n);
            }
        }
        // Done after the whole wave, so while a wave is being worked out the record's excluded
        // tiles are still those of earlier waves.
        for (int32_t n : next) data->addExcluded(n);
        data->foundEnd = isComplete(data);
        if (stopAtGoal && data->foundEnd) break;
        std::swap(current, next);
    }
    return data;
}

// A start or end on a tile with collision flags rules the search out before any flooding.
bool PxTypedPathfinder::hasValidInitialData(DataArg data) {
    return data && data->hasValidStartEnd() && data->getTileCollisionsByIndex(data->startIndex) == 0 &&
           data->getTileCollisionsByIndex(data->endIndex) == 0;
}

// The end counts as found once some tile has been recorded as the one it was entered from.
bool PxTypedPathfinder::isComplete(DataArg data) {
    const int32_t end = data->endIndex;
    return end >= 0 && static_cast<size_t>(end) < data->moves.size() && data->moves[size_t(end)] != -1;
}

bool PxTypedPathfinder::isTileSolved(DataArg, int32_t) { return true; }

PxTypedPathfinder::Points PxTypedPathfinder::getPathPointsFromIndices(DataArg data, const Ints& indices) {
    Points points;
    if (!data || !data->map) return points;
    points.reserve(indices.size());
    for (int32_t index : indices) points.push_back(data->map->getTileCoordsByIndex(index, true));
    return points;
}

// --- simplifying --------------------------------------------------------------------

PxTypedPathfinder::Points PxTypedPathfinder::simplifyPath(DataArg data, Points points, const rt::Dynamic& simplify) {
    // A value that is not one of these enum values returns the route unchanged, as does NONE
    // through the default case.
    rt::EnumValue* how = simplify.asEnum();
    if (!how || how->type != &PxPathSimplifier::info()) return points;
    // A missing argument reads as null instead of running past the list.
    auto param = [&](size_t i) { return i < how->params.size() ? how->params[i] : rt::Dynamic(); };
    switch (how->index) {
    case PxPathSimplifier::LINE_: return simplifyLine(std::move(points));
    case PxPathSimplifier::RAY_: return simplifyRay(data, std::move(points));
    case PxPathSimplifier::RAY_STEP_: return simplifyRayStep(data, std::move(points), param(0).asFloat());
    case PxPathSimplifier::RAY_BOX_:
        return simplifyRayBox(data, std::move(points), param(0).asFloat(), param(1).asFloat());
    case PxPathSimplifier::CUSTOM_: {
        rt::Function* f = param(0).asFunction();
        if (!f) throw rt::NullFunctionError();
        const rt::Dynamic args[] = {rt::Dynamic(data), rt::toDynamic(points)};
        return rt::fromDynamic<Points>(f->call(rt::Args(args, 2)));
    }
    default: return points;
    }
}

// The first and last points always stay. For (0,0), (8,0), (16,0), (16,8) the scan keeps the
// corner (16,0), then drops (8,0) because its neighbours share y = 0, leaving three points.
PxTypedPathfinder::Points PxTypedPathfinder::simplifyLine(Points points) {
    // From the second last point down to the second: a point goes when it
    // lies on the line of the point before it and the nearest point after
    // it that stayed. Built as a new list, so a long route costs one pass.
    const size_t n = points.size();
    if (n < 3) return points;
    Points kept;
    kept.reserve(n);
    kept.push_back(points[n - 1]);
    // The early return for fewer than three points makes n - 2 at least 1, so the unsigned counter
    // starts in range and stops at 0 without wrapping.
    for (size_t i = n - 2; i >= 1; --i) {
        const PxPoint* a = points[i - 1].get();
        const PxPoint* b = points[i].get();
        const PxPoint* c = kept.back().get();
        if (a && b && c &&
            (a->x() == c->x() || a->y() == c->y() ||
             (b->x() - a->x()) / (b->y() - a->y()) == (b->x() - c->x()) / (b->y() - c->y())))
            continue;
        kept.push_back(points[i]);
    }
    kept.push_back(points[0]);
    std::reverse(kept.begin(), kept.end());
    return kept;
}

namespace {
// Drops every inner point whose two neighbours (the last point kept before
// it and the next one) pass the test, in one pass.
template <class Clear>
void dropWhileClear(PxTypedPathfinder::Points& points, Clear clear) {
    // For A, B, C, D: if A sees C, B goes and A is next tested against D; if not, B stays and
    // becomes the point to look from. A null neighbour counts as blocked, so the point between is
    // kept.
    const size_t n = points.size();
    if (n < 3) return;
    PxTypedPathfinder::Points kept;
    kept.reserve(n);
    kept.push_back(points[0]);
    for (size_t i = 1; i + 1 < n; ++i)
        if (!(kept.back() && points[i + 1] && clear(kept.back(), points[i + 1]))) kept.push_back(points[i]);
    kept.push_back(points[n - 1]);
    points = std::move(kept);
}
} // namespace

// The map writes its hit point into one pooled scratch point, shared by all the tests and returned
// at the end.
PxTypedPathfinder::Points PxTypedPathfinder::simplifyRay(DataArg data, Points points) {
    if (!data || !data->map) return points;
    PxBaseTilemap* map = data->map.get();
    PointRef result = PxPoint::get();
    dropWhileClear(points, [&](PointArg a, PointArg b) { return map->ray(a, b, result); });
    result->put();
    return points;
}

PxTypedPathfinder::Points PxTypedPathfinder::simplifyRayStep(DataArg data, Points points, double resolution) {
    if (!data || !data->map) return points;
    PxBaseTilemap* map = data->map.get();
    PointRef result = PxPoint::get();
    dropWhileClear(points, [&](PointArg a, PointArg b) { return map->rayStep(a, b, result, resolution); });
    result->put();
    return points;
}

PxTypedPathfinder::Points PxTypedPathfinder::simplifyRayBox(DataArg data, Points points, double width, double height) {
    if (!data || !data->map) return points;
    PxBaseTilemap* map = data->map.get();
    // Distance between the first and last pixel of the box, not its size. A 16 by 16 box centred
    // on (40,40) has corners at 32.5 and 47.5.
    const double w = width - 1, h = height - 1;
    PointRef a = PxPoint::get(), b = PxPoint::get();
    dropWhileClear(points, [&](PointArg from, PointArg to) {
        a->set(from->x() - w / 2, from->y() - h / 2);
        b->set(to->x() - w / 2, to->y() - h / 2);
        // Top-left, top-right, bottom-right, bottom-left.
        if (!map->ray(a, b)) return false;
        // The same two points are shifted from corner to corner, so each step builds on the one
        // before. An early return may leave them displaced, which does no harm because the next
        // test sets both afresh.
        a->add(w, 0);
        b->add(w, 0);
        if (!map->ray(a, b)) return false;
        a->add(0, h);
        b->add(0, h);
        if (!map->ray(a, b)) return false;
        a->add(-w, 0);
        b->add(-w, 0);
        return map->ray(a, b);
    });
    a->put();
    b->put();
    return points;
}

// The null defaults are meaningful: no factory selects the plain record, and no simplifier selects
// LINE. The true default makes script calls stop at the goal.
PX_REGISTER(PxTypedPathfinder, "pixie.path.PxTypedPathfinder") {
    using F = PxTypedPathfinder;
    const rt::Dynamic none, yes(true);
    r.field("createData", &F::createData);
    r.method("getNeighbors", &F::getNeighbors);
    r.method("getDistance", &F::getDistance);
    r.method("findPath", &F::findPath, {none});
    r.method("findPathIndices", &F::findPathIndices);
    r.method("findPathIndicesHelper", &F::findPathIndicesHelper);
    r.method("computePathData", &F::computePathData, {yes});
    r.method("compute", &F::compute, {yes});
    r.method("hasValidInitialData", &F::hasValidInitialData);
    r.method("isComplete", &F::isComplete);
    r.method("isTileSolved", &F::isTileSolved);
    r.method("getPathPointsFromIndices", &F::getPathPointsFromIndices);
    r.method("simplifyPath", &F::simplifyPath);
    r.method("simplifyLine", &F::simplifyLine);
    r.method("simplifyRay", &F::simplifyRay);
    r.method("simplifyRayStep", &F::simplifyRayStep);
    r.method("simplifyRayBox", &F::simplifyRayBox);
    r.constructor<F::CreateData>({none});
}
