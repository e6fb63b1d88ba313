#pragma once
// A concrete tilemap for tests and benchmarks (the engine has none): no
// drawing, square tiles of tileSize pixels, one tile object per index up to
// the largest index on the map (and at least minTileObjects), colliding in
// every direction from the collide index on. Rays walk the segment in small
// steps and stop at the first colliding tile.
#include "pixie/tile/PxBaseTilemap.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tiletest {

class GridTilemap : public PxBaseTilemap {
public:
    double tileWidth = 8, tileHeight = 8;
    int32_t minTileObjects = 0;
    // Tile objects beyond this many are not made (a map may hold any index).
    static constexpr int32_t kMaxTileObjects = 1024;
    int dirtyCalls = 0;

    void cacheGraphics(int32_t w, int32_t h, const rt::Dynamic&) override {
        if (w > 0) tileWidth = w;
        if (h > 0) tileHeight = h;
    }
    void initTileObjects() override {
        int64_t count = minTileObjects;
        for (int32_t v : _data) count = std::max<int64_t>(count, int64_t(v) + 1);
        count = std::min<int64_t>(count, kMaxTileObjects);
        _tileObjects.clear();
        for (int64_t i = 0; i < count; ++i)
            _tileObjects.push_back(rt::make<PxTileObject>(i >= _collideIndex ? PxDirectionFlags::ANY
                                                                             : PxDirectionFlags::NONE));
    }
    void computeDimensions() override {
        set_width(widthInTiles * tileWidth);
        set_height(heightInTiles * tileHeight);
    }
    void updateMap() override {}
    void updateTile(int32_t) override {}
    void setDirty(bool) override { ++dirtyCalls; }

    int32_t getTileIndexByCoords(PointArg coord) override {
        const double lx = coord->x() - x, ly = coord->y() - y;
        coord->putWeak();
        if (lx < 0 || ly < 0) return -1;
        const int64_t col = static_cast<int64_t>(lx / tileWidth), row = static_cast<int64_t>(ly / tileHeight);
        if (col >= widthInTiles || row >= heightInTiles) return -1;
        return static_cast<int32_t>(row * widthInTiles + col);
    }
    PointRef getTileCoordsByIndex(int32_t index, bool midpoint = true) override {
        if (index < 0 || index >= totalTiles || widthInTiles <= 0) return nullptr;
        const double half = midpoint ? 0.5 : 0;
        return PxPoint::get(x + (index % widthInTiles + half) * tileWidth,
                            y + (index / widthInTiles + half) * tileHeight);
    }
    bool solidAt(double px, double py) {
        const int32_t index = getTileIndexByCoords(PxPoint::weak(px, py));
        return index >= 0 && getTileCollisions(getTileByIndex(index)) > 0;
    }
    // Any colliding tile under the object's box (at position when given).
    bool overlapsWithCallback(PxObject* object, const rt::Dynamic&, bool, PointArg position = nullptr) override {
        const double ox = position ? position->x() : x, oy = position ? position->y() : y;
        const double left = object->x - ox, top = object->y - oy;
        const double right = left + object->get_width(), bottom = top + object->get_height();
        for (int32_t row = std::max(0, int32_t(std::floor(top / tileHeight)));
             row < heightInTiles && row * tileHeight < bottom; ++row)
            for (int32_t col = std::max(0, int32_t(std::floor(left / tileWidth)));
                 col < widthInTiles && col * tileWidth < right; ++col)
                if (getTileCollisions(getTile(col, row)) > 0) return true;
        return false;
    }
    bool ray(PointArg start, PointArg end, PointArg result = nullptr) override {
        return walk(start, end, result, std::min(tileWidth, tileHeight) / 4);
    }
    bool rayStep(PointArg start, PointArg end, PointArg result = nullptr, double resolution = 1) override {
        return walk(start, end, result, std::min(tileWidth, tileHeight) / std::max(resolution, 1.0));
    }

private:
    bool walk(PointArg start, PointArg end, PointArg result, double step) {
        const double sx = start->x(), sy = start->y(), ex = end->x(), ey = end->y();
        start->putWeak();
        end->putWeak();
        const double length = std::hypot(ex - sx, ey - sy);
        const int steps = std::max(1, static_cast<int>(std::ceil(length / step)));
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const double px = sx + (ex - sx) * t, py = sy + (ey - sy) * t;
            if (solidAt(px, py)) {
                if (result) result->set(px, py);
                return false;
            }
        }
        return true;
    }
};

// The text of a comma-separated map, rows of the given strings of digits
// ("0110" → "0,1,1,0").
inline std::string csv(std::initializer_list<const char*> rows) {
    std::string text;
    for (const char* row : rows) {
        for (const char* c = row; *c; ++c) {
            if (c != row) text += ',';
            text += *c;
        }
        text += '\n';
    }
    return text;
}

} // namespace tiletest
