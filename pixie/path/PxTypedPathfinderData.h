#pragma once
// One search over one tilemap: the cost of every tile from the start, the
// tile each was reached from, the tiles already reached and whether the
// goal was. Made by a finder's createData, filled by its compute.
//
// excluded is the list of reached tiles in the order they were reached;
// beside it a flag per tile answers isExcluded without scanning the list
// (addExcluded keeps both).
#include "pixie/tile/PxBaseTilemap.h"
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <vector>

class PxTypedPathfinderData : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxTypedPathfinderData, rt::Object)
public:
    using Ints = std::vector<int32_t>;

    // distances and moves get one -1 per tile of the map; the start costs 0
    // and is the first tile reached.
    PxTypedPathfinderData(PxBaseTilemap* map = nullptr, int32_t startIndex = 0, int32_t endIndex = 0);
    explicit PxTypedPathfinderData(rt::EmptyInit e) : rt::Object(e) {}
    ~PxTypedPathfinderData() override;

    int32_t startIndex = 0;
    int32_t endIndex = 0;
    rt::Ref<PxBaseTilemap> map;
    Ints distances; // -1: no route found yet
    Ints moves;     // the tile each tile was reached from; -1: none
    Ints excluded;  // tiles already reached
    bool foundEnd = false;

    int32_t getX(int32_t index) const;
    int32_t getY(int32_t index) const;
    bool hasValidStartEnd() const;
    bool isExcluded(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) < _excludedFlags.size() && _excludedFlags[size_t(index)];
    }
    void addExcluded(int32_t index) {
        excluded.push_back(index);
        if (index >= 0 && static_cast<size_t>(index) < _excludedFlags.size()) _excludedFlags[size_t(index)] = 1;
    }
    // One entry per tile, 1 where the tile is in excluded.
    const std::vector<uint8_t>& excludedFlags() const { return _excludedFlags; }
    int32_t getTileCollisionsByIndex(int32_t index) const;
    // getTileCollisionsByIndex(index) == 0, inline for the flood.
    bool isOpen(int32_t index) const;
    std::optional<Ints> getPathIndices() const { return getPathIndicesTo(endIndex); }
    // From the start to end, following moves back; [start, start] when end
    // is the start; unset when end was never reached.
    std::optional<Ints> getPathIndicesTo(int32_t end) const;
    void destroy() override;

private:
    std::vector<uint8_t> _excludedFlags;
};

inline bool PxTypedPathfinderData::isOpen(int32_t index) const {
    return !map || map->getTileCollisions(map->getTileByIndex(index)) == 0;
}
