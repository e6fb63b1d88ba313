/*
 * Paints a block's picture by stamping the frames of one helper sprite, tileSprite, into the
 * block's own bitmap. loadTiles cuts a graphic into frames and passes them to loadFrames, which
 * fits the block to whole tiles, clears it and fills it cell by cell. setTile stamps a single cell
 * later and does nothing until a load has set tileSprite. Both end in stampTile, which chooses
 * between a straight pixel copy and the sprite's general stamp.
 */
#include "pixie/tile/PxTileblock.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxFrame.h"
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
    // Each exit returns the block itself, so calls can be chained even when nothing was loaded.
    rt::Ref<PxTileblock> self(this);
    if (tileGraphic.isNull() || !PxG::bitmap) return self;
    rt::Ref<PxGraphic> graphic = PxG::bitmap->add(tileGraphic);
    if (!graphic) return self;
    const int32_t graphicWidth = graphic->width, graphicHeight = graphic->height;
    // Width is settled first because the height depends on it: a 64 by 16 graphic with both sizes
    // 0 gives 16 by 16, while a width of 8 with height 0 gives 8 by 8.
    if (tileWidth == 0) tileWidth = std::min(graphicWidth, graphicHeight);
    if (tileHeight == 0) tileHeight = std::min(graphicHeight, tileWidth);
    return loadFrames(PxTileFrames::fromGraphic(graphic, PxPoint::get(tileWidth, tileHeight)), empties);
}

rt::Ref<PxTileblock> PxTileblock::loadFrames(const CollectionRef& tileFrames, int32_t empties) {
    rt::Ref<PxTileblock> self(this);
    if (!tileFrames) return self;
    // A first load works on a fresh sprite that becomes tileSprite only after the size check, so a
    // refused first load leaves the field null. A reload changes the existing sprite, hence the
    // saved frames.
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
    // Empties count as extra blank frames in the draw: with 6 frames and 2 empties the total is 8,
    // and a cell is filled when its draw exceeds 2, about three times in four.
    const int32_t total = tiles->numFrames + empties;

    int32_t blockWidth = rt::toInt(get_width()), blockHeight = rt::toInt(get_height());
    bool grown = false;
    // Rounds up to whole tiles: 100 pixels with 16-pixel tiles leave a remainder of 4, so the
    // width becomes (6 + 1) * 16 = 112. A size of 0 has no remainder, stays 0 and yields no cells.
    if (blockWidth % w != 0) {
        blockWidth = (blockWidth / w + 1) * w;
        grown = true;
    }
    if (blockHeight % h != 0) {
        blockHeight = (blockHeight / h + 1) * h;
        grown = true;
    }
    // A block that already fits keeps its bitmap, which must be cleared or the previous tiles
    // would show through transparent parts of the new ones.
    if (grown) makeGraphic(blockWidth, blockHeight, PxColor::TRANSPARENT, true);
    else PxSpriteUtil::fill(SpriteRef(this), PxColor::TRANSPARENT);

    const int32_t rows = blockHeight / h, columns = blockWidth / w;
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < columns; ++column) {
            if (PxG::random->float_() * total > empties) {
                // Shown and stamped (stampTile redraws the tile when it
                // cannot copy it straight from its sheet).
                tiles->animation->randomFrame();
                stampTile(column * w, row * h);
            }
        }
    dirty = true;
    return self;
}

void PxTileblock::setTile(int32_t x, int32_t y, int32_t index) {
    if (!tileSprite || tileSprite->numFrames <= 0) return;
    const int32_t count = tileSprite->numFrames;
    // The remainder takes the sign of index in C++, so count is added before the second one: with
    // 6 frames, -1 becomes 5 and 7 becomes 1.
    tileSprite->animation->set_frameIndex((index % count + count) % count);
    const int32_t w = rt::toInt(tileSprite->get_width()), h = rt::toInt(tileSprite->get_height());
    stampTile(x * w, y * h);
    dirty = true;
}

// Takes pixels, not cells, and dereferences tileSprite unchecked, so callers must have set it and
// chosen its frame first. It leaves dirty to them, which lets loadFrames mark the block once after
// all its cells.
void PxTileblock::stampTile(int32_t x, int32_t y) {
    PxSprite& tiles = *tileSprite;
    // An upright, unscaled tile drawn with the normal blend lands on whole
    // pixels: the same picture as stamp's transformed draw, copied straight
    // (a block of a thousand tiles would otherwise resample each one).
    const bool plain = tiles.angle == 0 && tiles.scale && tiles.scale.x() == 1 && tiles.scale.y() == 1 &&
                       !tiles.blend && !tiles.flipX && !tiles.flipY;
    if (!plain || !graphic || !graphic->bitmap || !tiles.graphic) {
        stamp(tileSprite, x, y);
        return;
    }
    // The block's frame may start away from its bitmap's corner, so its origin is added to the
    // target: a frame at x 32 puts block pixel 16 at bitmap pixel 48.
    const double fx = frame && frame->frame ? frame->frame->x : 0, fy = frame && frame->frame ? frame->frame->y : 0;
    const platform::Point to(x + fx, y + fy);
    // A whole, untrimmed frame is its graphic's rectangle: copied from there,
    // without painting the tile sprite's own copy first.
    const PxFrame* f = tiles.frame.get();
    PxGraphic* sheet = f ? f->get_parent() : nullptr;
    // Trimmed, rotated, flipped or offset frames differ from their rectangle on the sheet, so they
    // fail this test and are painted by drawFrame below.
    if (sheet && sheet->bitmap && f->frame && f->type == PxFrameKind::REGULAR && f->angle == 0 && !f->flipX &&
        !f->flipY && f->offset && f->offset.x() == 0 && f->offset.y() == 0 && f->sourceSize &&
        f->sourceSize.x() == f->frame->width && f->sourceSize.y() == f->frame->height) {
        graphic->bitmap->copyPixels(*sheet->bitmap,
                                    platform::Rectangle(f->frame->x, f->frame->y, f->frame->width, f->frame->height),
                                    to, nullptr, nullptr, true);
        return;
    }
    tiles.drawFrame();
    if (!tiles.framePixels) {
        stamp(tileSprite, x, y);
        return;
    }
    const platform::BitmapData& source = *tiles.framePixels;
    graphic->bitmap->copyPixels(source, platform::Rectangle(0, 0, source.width(), source.height()), to, nullptr,
                                nullptr, true);
}

void PxTileblock::destroy() {
    // Released before the base class tears down the sprite this block itself is.
    tileSprite = PxDestroyUtil::destroy(tileSprite);
    PxSprite::destroy();
}

PX_REGISTER(PxTileblock, "pixie.tile.PxTileblock") {
    using B = PxTileblock;
    const rt::Dynamic zero(0);
    r.field("tileSprite", &B::tileSprite);
    // The defaults fill trailing parameters, so the graphic stays required. They repeat the
    // header's defaults and have to change with them.
    r.method("loadTiles", &B::loadTiles, {zero, zero, zero});
    r.method("loadFrames", &B::loadFrames, {zero});
    r.method("setTile", &B::setTile);
    r.method("destroy", &B::destroy);
    r.constructor<int32_t, int32_t, int32_t, int32_t>({zero, zero, zero, zero});
}
