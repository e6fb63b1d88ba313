/*
 * Builds a grid of tiles over the record's region and runs them as one effect. The constructor
 * gives each tile its place and a start delay that grows along the direction; with a zero
 * direction the delays are all 0. setStatus and start pass phases on to the tiles, and update
 * watches until each one has reached the end phase or has nothing pending, then asks for the
 * delayed finish.
 */
#include "pixie/addons/transition/TransitionTiles.h"

#include "pixie/addons/transition/TransitionPhase.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A tile side from the record: missing, null or below one pixel gives the
// default, since the grid divides by it.
int32_t tileSide(const rt::Anon& tiles, const char* name, bool* present) {
    const rt::Dynamic v = tiles.get(name);
    *present = v.isNumber();
    const double side = v.isNumber() ? v.asFloat() : 0;
    // Written as a negation so that NaN takes the default too. A side of 0.5 gives 32, and 48.7 is
    // cut to 48.
    if (!(side >= 1)) {
        *present = false;
        return TransitionTiles::DEFAULT_TILE_SIZE;
    }
    return static_cast<int32_t>(side);
}

} // namespace

TransitionTiles::TransitionTiles(const rt::Ref<TransitionData>& d) : TransitionEffect(d) {
    const rt::Ref<TransitionData>& data = _data;
    _grpSprites = rt::make<PxTypedSpriteGroup<PxTransitionSprite>>(0, 0, 0);
    if (!data->tileData) {
        data->tileData = rt::make<rt::Anon>();
        data->tileData->set("asset", rt::Dynamic());
        data->tileData->set("width", rt::Dynamic(DEFAULT_TILE_SIZE));
        data->tileData->set("height", rt::Dynamic(DEFAULT_TILE_SIZE));
    }
    const rt::Anon& tiles = *data->tileData;
    bool hasWidth = false, hasHeight = false;
    const int32_t tileW = tileSide(tiles, "width", &hasWidth), tileH = tileSide(tiles, "height", &hasHeight);
    const PxRect& region = *data->region;
    // Rounded up so that a partial tile still covers the edge: 1280 / 32 gives 40 columns, and 720
    // / 32 = 22.5 gives 23 rows.
    const int32_t cols = static_cast<int32_t>(std::ceil(region.width / tileW));
    const int32_t rows = static_cast<int32_t>(std::ceil(region.height / tileH));
    const double dirX = data->direction ? data->direction->x() : 0, dirY = data->direction ? data->direction->y() : 0;
    // With 40 columns, 23 rows and a duration of 1, step is 0.025, so for direction (1, 0) the
    // last column waits 39 * 0.025 = 0.975. For (1, 1) both delays add up and the last tile waits
    // 61 * 0.025 = 1.525. The 1 avoids dividing by zero when the region is empty.
    const double step = data->duration / std::max(std::max(cols, rows), 1);
    const double xDelay = step * std::abs(dirX), yDelay = step * std::abs(dirY);
    int32_t tw = tileW, th = tileH;
    int32_t x0 = static_cast<int32_t>(region.x), y0 = static_cast<int32_t>(region.y);
    if (dirX < 0) {
        // Columns now run backwards from the far edge: a region at 0 with width 1280 and tile 32
        // gives x0 = 1248, and column 39 lands at 0.
        tw = -tw;
        x0 += static_cast<int32_t>(region.width + tw);
    }
    if (dirY < 0) {
        th = -th;
        y0 += static_cast<int32_t>(region.height + th);
    }
    const rt::Dynamic asset = tiles.get("asset");
    const rt::Dynamic rate = tiles.get("frameRate");
    const int32_t frameRate = rate.isNumber() ? static_cast<int32_t>(rate.asFloat()) : 40;
    for (int32_t r = 0; r < rows; ++r) {
        double delay = r * yDelay;
        for (int32_t c = 0; c < cols; ++c) {
            auto tile = rt::make<PxTransitionSprite>(x0 + c * tw, y0 + r * th, delay, asset,
                                                     hasWidth ? tileW : 32, hasHeight ? tileH : 32, frameRate);
            tile->set_color(data->color);
            tile->scrollFactor->set(0, 0);
            _grpSprites->add(tile);
            delay += xDelay;
        }
    }
    add(_grpSprites.get());
}

template <class F>
void TransitionTiles::forEachTile(F&& f) {
    // Holds the group in case a tile's call leads to destroy, which clears _grpSprites.
    rt::Ref<PxTypedSpriteGroup<PxTransitionSprite>> tiles = _grpSprites;
    if (!tiles) return;
    for (int32_t i = 0; i < tiles->get_length(); ++i)
        if (PxTransitionSprite* t = tiles->member(i)) f(*t);
}

void TransitionTiles::start(int32_t status) {
    TransitionEffect::start(status);
    forEachTile([status](PxTransitionSprite& t) { t.start(status); });
}

void TransitionTiles::setStatus(int32_t status) {
    forEachTile([status](PxTransitionSprite& t) { t.setStatus(status); });
}

void TransitionTiles::update(double elapsed) {
    rt::Ref<TransitionTiles> keep(this);
    TransitionEffect::update(elapsed);
    if (!_started) return;
    bool done = true;
    rt::Ref<PxTypedSpriteGroup<PxTransitionSprite>> tiles = _grpSprites;
    for (int32_t i = 0; tiles && i < tiles->get_length(); ++i) {
        PxTransitionSprite* t = tiles->member(i);
        // A grid without tiles never gets here and so counts as done at the first check.
        if (t && t->status != TransitionPhase::NONE && t->status != _endStatus) {
            done = false;
            break;
        }
    }
    if (done) {
        // Cleared so that later updates cannot ask for a second finish while the timer runs.
        _started = false;
        delayThenFinish();
    }
}

void TransitionTiles::destroy() {
    TransitionEffect::destroy();
    _grpSprites = nullptr;
}

PX_REGISTER(TransitionTiles, "pixie.addons.transition.TransitionTiles") {
    r.field("_grpSprites", &TransitionTiles::_grpSprites);
    r.constructor<rt::Ref<TransitionData>>({rt::Dynamic()});
}
