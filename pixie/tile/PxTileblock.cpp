#include "pixie/tile/PxTileblock.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxTileFrames.h"
#include "pixie/math/PxRandom.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/util/PxColor.h"
#include "pixie/util/PxDestroyUtil.h"
#include "pixie/util/PxSpriteUtil.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Num.h"

#include <algorithm>

PxTileblock::PxTileblock(int32_t x, int32_t y, int32_t width, int32_t height) : PxSprite(x, y) {
    makeGraphic(width, height, PxColor::TRANSPARENT, true);
    // The same clear as PxSpriteUtil.fill with TRANSPARENT.
    if (BitmapRef bitmap = get_pixels()) bitmap->fillRect(bitmap->rect(), PxColor::TRANSPARENT);
    active = false;
    set_immovable(true);
    set_moves(false);
}

PxTileblock::~PxTileblock() = default;

rt::Ref<PxTileblock> PxTileblock::loadTiles(const rt::Dynamic& tileGraphic, int32_t tileWidth, int32_t tileHeight,
                                           int32_t empties) {
    rt::Ref<PxTileblock> self(this);
    if (tileGraphic.isNull() || !PxG::bitmap) return self;
    rt::Ref<PxGraphic> graphic = PxG::bitmap->add(tileGraphic);
    if (!graphic) return self;
    const int32_t graphicWidth = graphic->width, graphicHeight = graphic->height;
    if (tileWidth == 0) tileWidth = std::min(graphicWidth, graphicHeight);
    if (tileHeight == 0) tileHeight = std::min(graphicHeight, tileWidth);
    return loadFrames(PxTileFrames::fromGraphic(graphic, PxPoint::get(tileWidth, tileHeight)), empties);
}

rt::Ref<PxTileblock> PxTileblock::loadFrames(const CollectionRef& tileFrames, int32_t empties) {
    rt::Ref<PxTileblock> self(this);
    if (!tileFrames) return self;
    rt::Ref<PxSprite> tiles = tileSprite ? tileSprite : rt::make<PxSprite>();
    CollectionRef previous = tiles->frames;
    tiles->set_frames(tileFrames);
    const int32_t w = rt::toInt(tiles->get_width()), h = rt::toInt(tiles->get_height());
    // Cells under one pixel would never fill the block.
    if (w < 1 || h < 1) {
        if (tileSprite) tileSprite->set_frames(previous);
        return self;
    }
    tileSprite = tiles;
    const int32_t total = tiles->numFrames + empties;

    int32_t blockWidth = rt::toInt(get_width()), blockHeight = rt::toInt(get_height());
    bool grown = false;
    if (blockWidth % w != 0) {
        blockWidth = (blockWidth / w + 1) * w;
        grown = true;
    }
    if (blockHeight % h != 0) {
        blockHeight = (blockHeight / h + 1) * h;
        grown = true;
    }
    if (grown) makeGraphic(blockWidth, blockHeight, PxColor::TRANSPARENT, true);
    else PxSpriteUtil::fill(SpriteRef(this), PxColor::TRANSPARENT);

    const int32_t rows = blockHeight / h, columns = blockWidth / w;
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            if (PxG::random->float_() * total > empties) {
                tiles->animation->randomFrame();
                tiles->drawFrame();
                stamp(tiles, column * w, row * h);
            }
        }
    dirty = true;
    return self;
}

void PxTileblock::setTile(int32_t x, int32_t y, int32_t index) {
    if (!tileSprite || tileSprite->numFrames <= 0) return;
    const int32_t count = tileSprite->numFrames;
    tileSprite->animation->set_frameIndex((index % count + count) % count);
    const int32_t w = rt::toInt(tileSprite->get_width()), h = rt::toInt(tileSprite->get_height());
    stamp(tileSprite, x * w, y * h);
    dirty = true;
}

void PxTileblock::destroy() {
    tileSprite = PxDestroyUtil::destroy(tileSprite);
    PxSprite::destroy();
}

PX_REGISTER(PxTileblock, "pixie.tile.PxTileblock") {
    using B = PxTileblock;
    const rt::Dynamic zero(0);
    r.field("tileSprite", &B::tileSprite);
    r.method("loadTiles", &B::loadTiles, {zero, zero, zero});
    r.method("loadFrames", &B::loadFrames, {zero});
    r.method("setTile", &B::setTile);
    r.method("destroy", &B::destroy);
    r.constructor<int32_t, int32_t, int32_t, int32_t>({zero, zero, zero, zero});
}
