/*
 * Builds tile grids, but looks for an equal collection on the graphic before cutting a new one.
 * Image sources are resolved through the bitmap cache and end in fromGraphic, while fromFrame cuts
 * through the atlas frame itself. scan and matches do the lookup for these makers, for addBorder
 * and for findFrame, and leave their arguments unchanged. In fromGraphic and fromFrame the order
 * matters: look up first, then either release the weak arguments or clear their weak flags, and
 * only then floor them, because points and rectangles come from pools and are kept without
 * copying.
 */
#include "pixie/graphics/frames/PxTileFrames.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/math/PxMath.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/util/PxBitmapDataUtil.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Callback.h"
#include "runtime/Num.h"

#include <algorithm>
#include <cmath>

namespace {
using TilesRef = PxTileFrames::TilesRef;

bool near(double a, double b) { return PxMath::equal(a, b); }
bool samePoint(const PxPoint& p, double x, double y) { return near(p.x(), x) && near(p.y(), y); }

BitmapFrontEnd& cache() { return BitmapFrontEnd::current(); }

// Tiles along one axis: a size of 0 gives one tile. A spacing that cancels
// the size (or a negative result) cuts nothing rather than wrapping round.
int32_t tileCount(double size, double spacing, double extent) {
    // Answered before the division, which would be by 0 when the spacing is 0 as well.
    if (size == 0) return 1;
    // The last tile needs no gap after it, so one spacing is added to the extent. With size 16 and
    // spacing 2, an extent of 34 gives 36 / 18 = 2 tiles, where 34 / 18 would lose the second. A
    // tile that fits only in part is dropped: an extent of 100 gives 102 / 18, so 5.
    return std::max(0, rt::toInt((extent + spacing) / (size + spacing)));
}

// Lookup arguments that are not kept: weak ones go back to their pools.
void releaseWeak(const rt::Ref<PxPoint>& size, const rt::Ref<PxRect>& region, const rt::Ref<PxPoint>& spacing,
                 const rt::Ref<PxPoint>& border = nullptr) {
    // Null entries are skipped, so callers can pass optional arguments straight through. Nothing
    // may read a weak argument after this call.
    for (const auto* p : {&size, &spacing, &border})
        if (*p) (*p)->putWeak();
    if (region) region->putWeak();
}
} // namespace

PxTileFrames::PxTileFrames(PxGraphic* parent, const rt::Ref<PxPoint>& border)
    : PxFramesCollection(parent, PxFrameCollectionTypeRef(PxFrameCollectionType::TILES()), border) {}

// Cuts the grid in image coordinates. On a hit the arguments are released and the filed collection
// is returned; on a miss the same objects become the new collection's region, tileSize and
// tileSpacing.
TilesRef PxTileFrames::fromGraphic(GraphicArg graphic, PointArg tileSize, RectArg region, PointArg tileSpacing) {
    if (!graphic || !tileSize) return nullptr;
    // The lookup sees the arguments as given, before defaults and flooring.
    if (TilesRef found = scan(graphic.get(), *tileSize, region.get(), nullptr, tileSpacing.get(), nullptr)) {
        releaseWeak(tileSize, region, tileSpacing);
        return found;
    }

    rt::Ref<PxRect> area = region;
    if (!area) {
        area = PxRect::get(0, 0, graphic->width, graphic->height);
    } else {
        // A zero size reaches to the image's edge from the region's own corner: x = 32 in an image
        // 128 wide gives a width of 96. The result is written into the caller's rectangle.
        if (area->width == 0) area->width = graphic->width - area->x;
        if (area->height == 0) area->height = graphic->height - area->y;
    }
    rt::Ref<PxPoint> spacing = tileSpacing ? tileSpacing : PxPoint::get(0, 0);
    // Kept from now on: a weak argument must not go back to its pool.
    area->_weak = false;
    spacing->_weak = false;
    tileSize->_weak = false;

    auto tiles = rt::make<PxTileFrames>(graphic.get());
    tiles->region = area;
    tiles->tileSize = tileSize;
    tiles->tileSpacing = spacing;
    // Flooring comes before the step and the counts are worked out, so both use the sizes that are
    // stored. A tile width of 16.7 with a spacing of 2.4 steps by 18, not 19.1.
    area->floor();
    spacing->floor();
    tileSize->floor();

    const double spacedWidth = tileSize->x() + spacing->x(), spacedHeight = tileSize->y() + spacing->y();
    const int32_t rows = tileCount(tileSize->y(), spacing->y(), area->height);
    const int32_t cols = tileCount(tileSize->x(), spacing->x(), area->width);
    // Rows form the outer loop because getByTilePosition turns a position into an index by row *
    // numCols + column. With a region at x = 32, tiles 16 wide and spacing 2, column 3 starts at
    // 32 + 3 * 18 = 86.
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t col = 0; col < cols; ++col)
            tiles->addSpriteSheetFrame(PxRect::get(area->x + col * spacedWidth, area->y + row * spacedHeight,
                                                   tileSize->x(), tileSize->y()));
    tiles->numRows = rows;
    tiles->numCols = cols;
    return tiles;
}

TilesRef PxTileFrames::fromRectangle(const rt::Dynamic& source, PointArg tileSize, RectArg region,
                                     PointArg tileSpacing) {
    // A source that does not resolve ends here with null, before the size, region or spacing is
    // touched.
    rt::Ref<PxGraphic> graphic = cache().add(source, false);
    return graphic ? fromGraphic(graphic, tileSize, region, tileSpacing) : nullptr;
}

// Like fromGraphic, but the grid is measured on sourceSize and each cell is turned into a frame by
// subFrameTo, so cell positions are relative to the frame's picture and not to the image.
TilesRef PxTileFrames::fromFrame(PxFrame* frame, PointArg tileSize, PointArg tileSpacing) {
    PxGraphic* graphic = frame ? frame->get_parent() : nullptr;
    if (!graphic || !tileSize || !frame->frame || !frame->sourceSize) return nullptr;
    // The frame itself is the key here, and matches takes the area from it, so no region is
    // passed.
    if (TilesRef found = scan(graphic, *tileSize, nullptr, frame, tileSpacing.get(), nullptr)) {
        releaseWeak(tileSize, nullptr, tileSpacing);
        return found;
    }

    rt::Ref<PxPoint> spacing = tileSpacing ? tileSpacing : PxPoint::get(0, 0);
    spacing->_weak = false;
    tileSize->_weak = false;
    auto tiles = rt::make<PxTileFrames>(graphic);
    tiles->atlasFrame = frame;
    // A copy of the frame's rectangle, since destroy gives region back to the pool while the
    // frame's own must stay with the frame. matches compares this copy with the frame's rectangle
    // to find the collection again.
    tiles->region = PxRect::get(frame->frame->x, frame->frame->y, frame->frame->width, frame->frame->height);
    tiles->tileSize = tileSize;
    tiles->tileSpacing = spacing;
    spacing->floor();
    tileSize->floor();

    const double spacedWidth = tileSize->x() + spacing->x(), spacedHeight = tileSize->y() + spacing->y();
    const int32_t rows = tileCount(tileSize->y(), spacing->y(), frame->sourceSize->y());
    const int32_t cols = tileCount(tileSize->x(), spacing->x(), frame->sourceSize->x());
    rt::Ref<PxRect> cell = PxRect::get();
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t col = 0; col < cols; ++col) {
            // One pooled rectangle is reset for each cell and given back only after the last
            // subFrameTo call.
            cell->set(col * spacedWidth, row * spacedHeight, tileSize->x(), tileSize->y());
            tiles->pushFrame(frame->subFrameTo(cell));
        }
    }
    cell->put();
    tiles->numRows = rows;
    tiles->numCols = cols;
    return tiles;
}

// Lists existing frames as a single row, so getByTilePosition(i, 0) is the i-th frame. All frames
// are checked before the collection is made, so one null, foreign or differently sized frame makes
// the whole call return null. region stays null, which is why matches never reports a gathered
// collection as equal.
TilesRef PxTileFrames::fromFrames(const FrameList& frames) {
    if (!frames || frames->items.empty()) return nullptr;
    PxFrame* first = frames->items[0].get();
    PxGraphic* graphic = first ? first->get_parent() : nullptr;
    if (!graphic || !first->sourceSize) return nullptr;
    const double w = first->sourceSize->x(), h = first->sourceSize->y();
    for (const auto& frame : frames->items)
        if (!frame || frame->get_parent() != graphic || !frame->sourceSize || !samePoint(*frame->sourceSize, w, h))
            return nullptr;

    auto tiles = rt::make<PxTileFrames>(graphic);
    // Tells destroy to let go of the frames before the base class gets to them.
    tiles->ownsFrames_ = false;
    tiles->tileSize = PxPoint::get(w, h);
    tiles->tileSpacing = PxPoint::get(0, 0);
    tiles->numCols = frames->length();
    tiles->numRows = 1;
    for (const auto& frame : frames->items) {
        tiles->frames->push(frame);
        // When two frames share a name, the later one takes the hash entry; both stay in the list.
        if (frame->name) tiles->framesHash[*frame->name] = frame;
    }
    return tiles;
}

// Frames without a name are passed over. The result goes through fromFrames, so matching frames of
// different source sizes also give null.
TilesRef PxTileFrames::fromAtlasByPrefix(PxAtlasFrames* atlas, const std::string& prefix) {
    if (!atlas || !atlas->frames) return nullptr;
    std::vector<FrameRef> taken;
    for (const auto& frame : atlas->frames->items)
        if (frame && frame->name && frame->name->starts_with(prefix)) taken.push_back(frame);
    if (taken.empty()) return nullptr;
    PxFrame::sortByPrefix(taken, prefix);
    return fromFrames(rt::make<PxArray<PxFrame>>(std::move(taken)));
}

TilesRef PxTileFrames::fromBitmapAddSpacesAndBorders(const rt::Dynamic& source, PointArg tileSize,
                                                     PointArg tileSpacing, PointArg tileBorder, RectArg region) {
    rt::Ref<PxGraphic> graphic = cache().add(source, false);
    if (!graphic || !tileSize) return nullptr;
    // The key is built from the graphic's key and all the cutting parameters, so the same request
    // finds the copy made earlier and skips the pixel work.
    const std::string key = cache().getKeyWithSpacesAndBorders(graphic->key, tileSize, tileSpacing, tileBorder, region);
    rt::Ref<PxGraphic> result(cache().get(key));
    if (!result) {
        auto spaced = PxBitmapDataUtil::addSpacesAndBorders(graphic->bitmap, tileSize, tileSpacing, tileBorder, region);
        result = cache().add(rt::Dynamic(spaced), false, key);
    }
    const int32_t borderX = tileBorder ? rt::toInt(tileBorder->x()) : 0;
    const int32_t borderY = tileBorder ? rt::toInt(tileBorder->y()) : 0;
    // Tiles are first cut with their borders included, then addBorder takes the borders off again.
    // For 16 x 16 tiles with a border of 1, the cut is 18 x 18 and the final tile is 16 x 16 with
    // border 1. No region is passed, as it was already applied in making the copy.
    TilesRef tiles = fromGraphic(result, PxPoint::get(tileSize->x() + 2.0 * borderX, tileSize->y() + 2.0 * borderY),
                                 nullptr, tileSpacing);
    if (!tiles || !tileBorder) return tiles;
    // Must be the last use of tileBorder, because addBorder gives a weak one back to its pool.
    return rt::cast<PxTileFrames>(tiles->addBorder(tileBorder));
}

TilesRef PxTileFrames::fromFrameAddSpacesAndBorders(PxFrame* frame, PointArg tileSize, PointArg tileSpacing,
                                                    PointArg tileBorder) {
    if (!frame) return nullptr;
    // The painted frame is a picture of its own, so the grid covers all of it and no region is
    // needed.
    return fromBitmapAddSpacesAndBorders(rt::Dynamic(frame->paint()), tileSize, tileSpacing, tileBorder);
}

// Paints the tiles of all collections into one new bitmap, in list order. The first tile of the
// first collection sets the tile size for the whole result.
TilesRef PxTileFrames::combineTileFrames(const rt::Ref<PxArray<PxTileFrames>>& tileframes, PointArg spacing,
                                         PointArg border) {
    if (!tileframes || tileframes->items.empty()) return nullptr;
    for (const auto& tiles : tileframes->items)
        if (!tiles) return nullptr;
    PxFrame* first = tileframes->items[0]->getByIndex(0);
    if (!first || !first->sourceSize) return nullptr;

    const int32_t tileWidth = rt::toInt(first->sourceSize->x()), tileHeight = rt::toInt(first->sourceSize->y());
    const int32_t spaceX = spacing ? rt::toInt(spacing->x()) : 0, spaceY = spacing ? rt::toInt(spacing->y()) : 0;
    const int32_t borderX = border ? rt::toInt(border->x()) : 0, borderY = border ? rt::toInt(border->y()) : 0;
    const double cellWidth = tileWidth + 2.0 * borderX, cellHeight = tileHeight + 2.0 * borderY;
    if (cellWidth <= 0 || cellHeight <= 0) return nullptr;

    // Added up in double, so large counts do not overflow an integer. Spacing is left out of the
    // estimate and only enters the final width and height.
    double totalArea = 0;
    for (const auto& tiles : tileframes->items) totalArea += cellWidth * cellHeight * tiles->numCols * tiles->numRows;
    if (totalArea <= 0) return nullptr;
    // Near-square; a single tile wider than the square root still needs a
    // column, else the rows would be infinite.
    const int32_t numCols = std::max(1, rt::toInt(std::sqrt(totalArea) / cellWidth));
    // Rounded up so that the last, partly filled row gets its space. Ten cells of 18 x 18 have an
    // area of 3240, whose root of about 56.9 gives 3 columns, and 10 / 3 then needs 4 rows.
    const int32_t numRows = rt::toInt(std::ceil(totalArea / (cellWidth * cellHeight * numCols)));

    // Gaps lie only between cells: 3 columns of 18 with spacing 2 are 54 + 4 = 58 wide. The cap of
    // 1e9 below keeps the value within the integer range before it is converted.
    const double width = cellWidth * numCols + (numCols - 1.0) * spaceX;
    const double height = cellHeight * numRows + (numRows - 1.0) * spaceY;
    // Sizes beyond what a bitmap holds are refused by BitmapData itself.
    auto bitmap = rt::make<platform::BitmapData>(rt::toInt(std::min(width, 1e9)), rt::toInt(std::min(height, 1e9)),
                                                 true, 0);
    rt::Ref<PxGraphic> graphic = cache().add(rt::Dynamic(bitmap), false);
    auto combined = rt::make<PxTileFrames>(graphic.get());
    combined->region = PxRect::get(0, 0, bitmap->width(), bitmap->height());
    combined->tileSize = PxPoint::get(tileWidth, tileHeight);
    combined->tileSpacing = PxPoint::get(spaceX, spaceY);
    combined->numCols = numCols;
    combined->numRows = numRows;

    // The pen marks the top left corner of the picture inside its border, not that of the cell, so
    // it starts one border in.
    platform::Point pen(borderX, borderY);
    for (const auto& tiles : tileframes->items) {
        if (!tiles->frames) continue;
        for (size_t i = 0; i < tiles->frames->items.size(); ++i) {
            PxFrame* frame = tiles->frames->items[i].get();
            // A null frame paints nothing but still takes up a cell, which keeps the later tiles
            // at their expected indices.
            if (frame) frame->paint(bitmap, &pen, true);
            combined->addAtlasFrame(PxRect::get(pen.x, pen.y, tileWidth, tileHeight),
                                    PxPoint::get(tileWidth, tileHeight), PxPoint::get(0, 0));
            pen.x += cellWidth + spaceX;
            // With cells of 18, spacing 2 and border 1, the pen visits 1, 21 and 41; the next
            // stop, 61, lies past the width of 58 and starts a new row.
            if (pen.x >= bitmap->width()) {
                pen.x = borderX;
                pen.y += cellHeight + spaceY;
            }
        }
    }
    // Runs after all painting, since the borders are filled from the tiles' finished edge pixels.
    PxBitmapDataUtil::copyBorderPixels(bitmap, tileWidth, tileHeight, spaceX, spaceY, borderX, borderY, numCols,
                                       numRows);
    return combined;
}

TilesRef PxTileFrames::combineTileSets(const rt::Ref<rt::Array>& bitmaps, PointArg tileSize, PointArg spacing,
                                       PointArg border) {
    if (!bitmaps || !tileSize) return nullptr;
    auto list = rt::make<PxArray<PxTileFrames>>();
    for (const rt::Dynamic& source : bitmaps->items) {
        rt::Ref<PxGraphic> graphic = cache().add(source, false);
        if (!graphic) return nullptr;
        // Each call gets its own point, because fromGraphic either keeps and floors the one it is
        // given or releases it. tileSize can go back to its pool only once the loop has read it
        // for the last time.
        list->push(fromGraphic(graphic, PxPoint::get(tileSize->x(), tileSize->y())));
    }
    tileSize->putWeak();
    return combineTileFrames(list, spacing, border);
}

TilesRef PxTileFrames::findFrame(PxGraphic* graphic, PointArg tileSize, RectArg region, PxFrame* atlasFrame,
                                 PointArg tileSpacing, PointArg border) {
    TilesRef found = tileSize ? scan(graphic, *tileSize, region.get(), atlasFrame, tileSpacing.get(), border.get())
                              : nullptr;
    // Releases on a hit, on a miss and for a null tileSize alike, but after the scan, which still
    // reads the arguments.
    releaseWeak(tileSize, region, tileSpacing, border);
    return found;
}

// Walks the graphic's TILES collections in order and returns the first match, or null. The
// arguments stay valid, so a maker can go on to keep them.
TilesRef PxTileFrames::scan(PxGraphic* graphic, const PxPoint& tileSize, const PxRect* region,
                            const PxFrame* atlasFrame, const PxPoint* tileSpacing, const PxPoint* border) {
    if (!graphic) return nullptr;
    auto list = graphic->getFramesCollections(PxFrameCollectionTypeRef(PxFrameCollectionType::TILES()));
    for (size_t i = 0; i < list->items.size(); ++i) {
        auto* tiles = dynamic_cast<PxTileFrames*>(list->items[i].get());
        if (tiles && tiles->matches(tileSize, region, atlasFrame, tileSpacing, border)) return TilesRef(tiles);
    }
    return nullptr;
}

bool PxTileFrames::equals(PointArg size, RectArg area, PxFrame* frame, PointArg spacing, PointArg otherBorder) {
    const bool same = size && matches(*size, area.get(), frame, spacing.get(), otherBorder.get());
    releaseWeak(size, area, spacing, otherBorder);
    return same;
}

// Compares the full set of cutting parameters. Left-out values have fixed meanings: no area is the
// whole graphic from 0, 0, and no spacing or border is 0, 0.
bool PxTileFrames::matches(const PxPoint& size, const PxRect* area, const PxFrame* frame, const PxPoint* spacing,
                           const PxPoint* otherBorder) const {
    if (!region && !atlasFrame) return false;
    // The atlas frame is compared by identity, so a grid cut from a frame never equals one cut
    // from the plain image, even over the same area.
    if (frame != atlasFrame.get() || !region || !tileSize || !tileSpacing) return false;
    double x = 0, y = 0, w = 0, h = 0;
    if (frame && frame->frame) {
        // The frame's rectangle replaces any area passed along with it.
        area = frame->frame.get();
    } else if (!area) {
        PxGraphic* g = get_parent();
        w = g ? g->width : 0;
        h = g ? g->height : 0;
    }
    if (area) {
        x = area->x;
        y = area->y;
        w = area->width;
        h = area->height;
    }
    return near(region->x, x) && near(region->y, y) && near(region->width, w) && near(region->height, h) &&
           samePoint(*tileSize, size.x(), size.y()) &&
           samePoint(*tileSpacing, spacing ? spacing->x() : 0, spacing ? spacing->y() : 0) &&
           hasBorder(otherBorder ? otherBorder->x() : 0, otherBorder ? otherBorder->y() : 0);
}

PxFrame* PxTileFrames::getByTilePosition(int32_t column, int32_t row) const {
    // Computed in 64 bits so that a huge row cannot overflow before the range check. In a grid 4
    // columns wide, column 1 of row 2 is index 9.
    const int64_t index = int64_t{row} * numCols + column;
    if (index < 0 || index >= get_numFrames()) return nullptr;
    return getByIndex(static_cast<int32_t>(index));
}

// Returns a collection whose tiles are smaller by twice the extra border and whose border is
// larger by it; this one stays as it is. Tiles of 18 with an extra border of 1 become 16 with
// border 1, and a further 1 makes them 14 with border 2.
rt::Ref<PxFramesCollection> PxTileFrames::addBorder(PointArg extra) {
    if (!extra || !tileSize) return nullptr;
    const double ex = extra->x(), ey = extra->y();
    // The numbers are copied out first, as a weak point may be reused once it is back in its pool.
    extra->putWeak();
    const double bx = border ? border->x() : 0, by = border ? border->y() : 0;
    rt::Ref<PxPoint> total = PxPoint::get(bx + ex, by + ey);
    rt::Ref<PxPoint> newSize = PxPoint::get(tileSize->x() - 2 * ex, tileSize->y() - 2 * ey);
    // Looked up with this collection's own atlas frame: a collection cut
    // from a frame is only ever equal to one cut from the same frame.
    if (TilesRef found = scan(get_parent(), *newSize, region.get(), atlasFrame.get(), tileSpacing.get(), total.get())) {
        // On a hit the two work points go back to the pool; on a miss they become the new
        // collection's size and border.
        newSize->put();
        total->put();
        return found;
    }
    auto tiles = rt::make<PxTileFrames>(get_parent(), total);
    // Region and spacing are copied because each collection gives its own back in destroy; sharing
    // them would return one object twice.
    if (region) tiles->region = PxRect::get(region->x, region->y, region->width, region->height);
    tiles->atlasFrame = atlasFrame;
    tiles->tileSize = newSize;
    tiles->tileSpacing = tileSpacing ? PxPoint::get(tileSpacing->x(), tileSpacing->y()) : PxPoint::get(0, 0);
    tiles->numRows = numRows;
    tiles->numCols = numCols;
    pushBorderedFrames(*tiles, ex, ey);
    return tiles;
}

void PxTileFrames::destroy() {
    // Has to come before the base destroy, which would otherwise still see the gathered frames.
    if (!ownsFrames_) {
        // Gathered frames belong to their atlas.
        frames = nullptr;
        framesHash.clear();
    }
    PxFramesCollection::destroy();
    // Only the reference is dropped, since the frame is shared, while the rectangle and points
    // below go back to their pools.
    atlasFrame = nullptr;
    region = PxDestroyUtil::put(region);
    tileSize = PxDestroyUtil::put(tileSize);
    tileSpacing = PxDestroyUtil::put(tileSpacing);
}

namespace {
using T = PxTileFrames;
}

PX_REGISTER(PxTileFrames, "pixie.graphics.frames.PxTileFrames") {
    // Each default list holds one null per optional trailing parameter in the header, such as two
    // for fromGraphic and four for findFrame, so a changed signature needs its list changed too.
    const rt::Dynamic dNull;
    r.field("atlasFrame", &T::atlasFrame);
    r.field("region", &T::region);
    r.field("tileSize", &T::tileSize);
    r.field("tileSpacing", &T::tileSpacing);
    r.field("numRows", &T::numRows);
    r.field("numCols", &T::numCols);
    r.staticMethod("fromGraphic", &T::fromGraphic, {dNull, dNull});
    r.staticMethod("fromRectangle", &T::fromRectangle, {dNull, dNull});
    r.staticMethod("fromFrame", &T::fromFrame, {dNull});
    r.staticMethod("fromFrames", &T::fromFrames);
    r.staticMethod("fromAtlasByPrefix", &T::fromAtlasByPrefix);
    r.staticMethod("fromBitmapAddSpacesAndBorders", &T::fromBitmapAddSpacesAndBorders, {dNull, dNull, dNull});
    r.staticMethod("fromFrameAddSpacesAndBorders", &T::fromFrameAddSpacesAndBorders, {dNull, dNull});
    r.staticMethod("combineTileFrames", &T::combineTileFrames, {dNull, dNull});
    r.staticMethod("combineTileSets", &T::combineTileSets, {dNull, dNull});
    r.staticMethod("findFrame", &T::findFrame, {dNull, dNull, dNull, dNull});
    r.method("equals", &T::equals, {dNull, dNull, dNull, dNull});
    r.method("getByTilePosition", &T::getByTilePosition);
    r.method("addBorder", &T::addBorder);
    r.method("destroy", &T::destroy);
    r.constructor<PxGraphic*, rt::Ref<PxPoint>>({dNull, dNull});
}
