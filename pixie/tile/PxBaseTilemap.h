#pragma once
// The engine's abstract tile map: a grid of integer tile indices, row after
// row, with loaders from comma-separated text, flat and two-dimensional
// lists and images, auto-tiling, index remapping and random variation,
// per-index collision properties, bounds, ray entry and exit, overlap
// dispatch and the entry points of grid path finding.
//
// Drawing, tile objects, coordinates, collision and rays belong to a
// concrete tilemap; the base refuses them with "<name> must be implemented".
// Loading stores the map before it reaches cacheGraphics, so a caught
// failure there leaves the converted map in place:
//
//   try { map->loadMapFromCSV("1,0\n0,1"); } catch (const rt::Error&) {}
//   map->getTile(1, 1);   // 1
//
// Reads outside the map give 0 and writes there are refused (false), also
// at negative positions.
#include "pixie/PxObject.h"
#include "pixie/tile/PxTileObject.h"
#include "pixie/tile/PxTilemapAutoTiling.h"
#include "runtime/Callback.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PxDiagonalPathfinder;
class PxTypedPathfinder;
class PxTypedPathfinderData;

class PxBaseTilemap : public PxObject {
    PX_CLASS(PxBaseTilemap, PxObject)
public:
    using Ints = std::vector<int32_t>;
    using TileObjectRef = rt::Ref<PxTileObject>;
    using MapRef = rt::Ref<PxBaseTilemap>;
    using Points = std::vector<PointRef>;

    // Indexed by the neighbour sum of FULL auto-tiling; sum − entry + 1
    // numbers the 47 distinct shapes.
    static const std::array<int32_t, 256> offsetAutoTile;
    // One shared finder for findPath and the distance searches, made by the
    // start-up list with policy 0 (and on first use where that list did not
    // run, as in tests and tools).
    static rt::Ref<PxDiagonalPathfinder> diagonalPathfinder;
    static void staticInit();

    PxBaseTilemap();
    explicit PxBaseTilemap(rt::EmptyInit e) : PxObject(e) {}
    ~PxBaseTilemap() override;

    // --- fields (scripts list them in this order) --------------------------
    PxTilemapAutoTiling auto_ = PxTilemapAutoTiling::OFF;
    int32_t widthInTiles = 0;
    int32_t heightInTiles = 0;
    int32_t totalTiles = 0;
    std::optional<Ints> customTileRemap;
    std::optional<Ints> _randomIndices;
    std::optional<std::vector<Ints>> _randomChoices;
    rt::Callback<double()> _randomLambda;
    std::vector<TileObjectRef> _tileObjects;
    int32_t _startingIndex = 0;
    Ints _data;
    int32_t _drawIndex = 0;
    int32_t _collideIndex = 0;

    // --- loading -------------------------------------------------------------
    // Rows split at line breaks (spaces and tabs around them dropped, blank
    // rows skipped), entries at commas; the first row sets the width. A text
    // that names a text asset loads that asset.
    MapRef loadMapFromCSV(const std::string& mapData, const rt::Dynamic& graphic = {}, int32_t tileWidth = 0,
                          int32_t tileHeight = 0, PxTilemapAutoTiling autoTile = PxTilemapAutoTiling::OFF,
                          int32_t startingIndex = 0, int32_t drawIndex = 1, int32_t collideIndex = 1);
    MapRef loadMapFromArray(const Ints& mapData, int32_t widthInTiles, int32_t heightInTiles,
                            const rt::Dynamic& graphic = {}, int32_t tileWidth = 0, int32_t tileHeight = 0,
                            PxTilemapAutoTiling autoTile = PxTilemapAutoTiling::OFF, int32_t startingIndex = 0,
                            int32_t drawIndex = 1, int32_t collideIndex = 1);
    MapRef loadMapFrom2DArray(const std::vector<Ints>& mapData, const rt::Dynamic& graphic = {},
                              int32_t tileWidth = 0, int32_t tileHeight = 0,
                              PxTilemapAutoTiling autoTile = PxTilemapAutoTiling::OFF, int32_t startingIndex = 0,
                              int32_t drawIndex = 1, int32_t collideIndex = 1);
    // The bitmap (or image asset) as comma-separated text, one row per pixel
    // row (PxStringUtil.bitmapToCSV), loaded as above.
    MapRef loadMapFromGraphic(const rt::Dynamic& mapGraphic, bool invert = false, int32_t scale = 1,
                              const rt::Ref<rt::Array>& colorMap = nullptr, const rt::Dynamic& graphic = {},
                              int32_t tileWidth = 0, int32_t tileHeight = 0,
                              PxTilemapAutoTiling autoTile = PxTilemapAutoTiling::OFF, int32_t startingIndex = 0,
                              int32_t drawIndex = 1, int32_t collideIndex = 1);
    // The common tail: negative entries to 0, counts, auto-tiling, remap,
    // random indices, then the graphics (cacheGraphics, postGraphicLoad).
    void loadMapHelper(const rt::Dynamic& graphic, int32_t tileWidth, int32_t tileHeight,
                       PxTilemapAutoTiling autoTile, int32_t startingIndex, int32_t drawIndex,
                       int32_t collideIndex);
    // Tile objects, dimensions and the whole map, once the graphic is cut.
    void postGraphicLoad();

    // --- queries and edits ---------------------------------------------------
    int32_t getTile(int32_t x, int32_t y) const;
    int32_t getTileByIndex(int32_t index) const { return at(index); }
    // 0 for an index that has no tile object. (Inline: path finding asks
    // for every tile it reaches.)
    int32_t getTileCollisions(int32_t index) const {
        if (index < 0 || static_cast<size_t>(index) >= _tileObjects.size()) return 0;
        const PxTileObject* tile = _tileObjects[static_cast<size_t>(index)].get();
        return tile ? tile->allowCollisions : 0;
    }
    // The positions holding the index, in order; unset when there are none.
    std::optional<Ints> getTileInstances(int32_t index) const;
    // The map itself, or with simple a 0/1 list of colliding tiles.
    Ints getData(bool simple = false) const;
    bool setTile(int32_t x, int32_t y, int32_t tile, bool updateGraphics = true);
    bool setTileByIndex(int32_t index, int32_t tile, bool updateGraphics = true);
    void setTileProperties(int32_t tile, int32_t allowCollisions = PxDirectionFlags::ANY,
                           const rt::Dynamic& callback = {}, const rt::Dynamic& callbackFilter = {},
                           int32_t range = 1);
    void setCustomTileMappings(const std::optional<Ints>& mappings,
                               const std::optional<Ints>& randomIndices = std::nullopt,
                               const std::optional<std::vector<Ints>>& randomChoices = std::nullopt,
                               const rt::Callback<double()>& randomLambda = nullptr);
    void applyAutoTile();
    void autoTile(int32_t index);
    void autoTileFull(int32_t index);
    void applyCustomRemap();
    void randomizeIndices();

    // --- geometry and overlap -----------------------------------------------
    RectRef getBounds(RectArg bounds = nullptr);
    PointRef calcRayEntry(PointArg start, PointArg end, PointArg result = nullptr);
    PointRef calcRayExit(PointArg start, PointArg end, PointArg result = nullptr);
    // Groups member by member; an object or tilemap by the per-tile test; any
    // other basic (no position) overlaps nothing.
    bool overlaps(PxBasic* objectOrGroup, bool inScreenSpace = false, PxCamera* camera = nullptr) override;
    bool overlapsAt(double x, double y, PxBasic* objectOrGroup, bool inScreenSpace = false,
                    PxCamera* camera = nullptr) override;
    bool overlapsPoint(PointArg point, bool inScreenSpace = false, PxCamera* camera = nullptr) override;
    bool tilemapOverlapsCallback(PxBasic* objectOrGroup, double x, double y, bool inScreenSpace, PxCamera* camera);
    bool tilemapOverlapsAtCallback(PxBasic* objectOrGroup, double x, double y, bool inScreenSpace,
                                   PxCamera* camera);
    bool tileAtPointAllowsCollisions(PointArg point);

    // --- path finding (the search itself: PxTypedPathfinder) -----------------
    // The shared finder with its policy set to diagonalPolicy.
    static rt::Ref<PxDiagonalPathfinder> getDiagonalPathfinder(int32_t diagonalPolicy = 0);
    // The route from start to end as points (the first and last exactly
    // those two, the others tile centres), unset when there is none.
    // simplify: a PxPathSimplifier value; null is LINE.
    std::optional<Points> findPath(PointArg start, PointArg end, const rt::Dynamic& simplify = {},
                                   int32_t diagonalPolicy = 2);
    std::optional<Points> findPathCustom(PxTypedPathfinder* pathfinder, PointArg start, PointArg end,
                                         const rt::Dynamic& simplify = {});
    // A distance search between two tile indices with the shared finder: the
    // record, with its distances from the start (-1 where none was found).
    rt::Ref<PxTypedPathfinderData> computePathData(int32_t startIndex, int32_t endIndex, int32_t diagonalPolicy = 2,
                                                   bool stopOnEnd = true);
    std::optional<Ints> computePathDistance(int32_t startIndex, int32_t endIndex, int32_t diagonalPolicy = 2,
                                            bool stopOnEnd = true);

    // --- what a concrete tilemap supplies -------------------------------------
    virtual void cacheGraphics(int32_t tileWidth, int32_t tileHeight, const rt::Dynamic& graphic);
    virtual void initTileObjects();
    virtual void computeDimensions();
    virtual void updateMap();
    virtual void updateTile(int32_t index);
    virtual void setDirty(bool dirty = true);
    virtual int32_t getTileIndexByCoords(PointArg coord);
    virtual PointRef getTileCoordsByIndex(int32_t index, bool midpoint = true);
    virtual bool overlapsWithCallback(PxObject* object, const rt::Dynamic& callback, bool flipCallbackParams = false,
                                      PointArg position = nullptr);
    virtual bool ray(PointArg start, PointArg end, PointArg result = nullptr);
    virtual bool rayStep(PointArg start, PointArg end, PointArg result = nullptr, double resolution = 1);

    void destroy() override;

    static constexpr const char* NOT_IMPLEMENTED = "overlapsWithCallback must be implemented";

private:
    // The entry at i, 0 outside the map.
    int32_t at(int64_t i) const {
        return i >= 0 && i < static_cast<int64_t>(_data.size()) ? _data[static_cast<size_t>(i)] : 0;
    }
    bool filled(int64_t i) const { return at(i) > 0; }
    static bool isObjectOrTilemap(PxBasic* basic);
};
