/*
 * Builds box pictures of any size by mapping each target pixel back to one source pixel. The
 * constructor settles the size and calls resize, which asks sliced for a cached or newly painted
 * graphic and loads it. For each look, sliced calls paint, which finds its columns and rows
 * through sourceIndex. Each resize samples the stored source again, not the picture on show, so
 * repeated resizes lose no detail.
 */
#include "pixie/ui/PxUI9SliceSprite.h"

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Num.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// Where a target column (or row) takes its pixels from: the near corner as
// it is, the far corner counted from the end, the middle stretched or
// tiled. Corners wider than the target shrink in proportion.
int32_t sourceIndex(int32_t t, int32_t targetLength, int32_t sourceLength, int32_t nearEdge, int32_t farEdge,
                    bool tile) {
    // The clamps keep the two corners from overlapping in the source. With length 18 and edges 6
    // and 11, the near corner is 6 pixels, the far one 7 and the middle 5.
    int32_t nearPart = std::clamp(nearEdge, 0, sourceLength);
    int32_t farPart = std::clamp(sourceLength - farEdge, 0, sourceLength - nearPart);
    if (nearPart + farPart > targetLength) {
        // With those corners and a target of 8, k is 8/13 and the near corner keeps 3 pixels,
        // taken from 0, 1 and 3. The other 5 are counted back from the end, so target 3 reads 11
        // and target 7 reads 17.
        const double k = double(targetLength) / double(nearPart + farPart);
        const int32_t n = static_cast<int32_t>(std::floor(nearPart * k));
        if (t < n) return std::min(sourceLength - 1, static_cast<int32_t>(t / k));
        return std::max(0, sourceLength - 1 - static_cast<int32_t>((targetLength - 1 - t) / k));
    }
    if (t < nearPart) return t;
    if (t >= targetLength - farPart) return sourceLength - (targetLength - t);
    const int32_t middleSource = sourceLength - nearPart - farPart;
    const int32_t middleTarget = targetLength - nearPart - farPart;
    // With no middle in the source, the gap repeats the pixel just after the near corner, held
    // inside the picture when that corner fills it.
    if (middleSource <= 0) return std::min(nearPart, sourceLength - 1);
    const int32_t m = t - nearPart;
    if (tile) return nearPart + m % middleSource;
    // Both corner tests have failed by now, so middleTarget is at least 1 and the division is
    // defined. With target length 20 the middle is 7 wide: t 9 gives m 3, 3 * 5 / 7 = 2, and
    // source pixel 8. The product is taken in 64 bits so that large sizes do not overflow.
    return nearPart + std::min(middleSource - 1, static_cast<int32_t>(int64_t(m) * middleSource / middleTarget));
}

std::string sliceText(const std::vector<int32_t>& slices) {
    std::string s;
    // The comma after each number keeps lists such as 1,11 and 11,1 apart in the cache key.
    for (int32_t v : slices) s += std::to_string(v) + ",";
    return s;
}

} // namespace

PxUI9SliceSprite::PxUI9SliceSprite(double X, double Y, const rt::Dynamic& graphic, RectRef rect,
                                   std::vector<int32_t> slice9, bool tile, bool smooth)
    : PxSprite(X, Y), _source(graphic), _slice9(std::move(slice9)), _tile(tile), _smooth(smooth) {
    antialiasing = smooth;
    int32_t w = 0, h = 0;
    if (rect) {
        w = static_cast<int32_t>(rect->width);
        h = static_cast<int32_t>(rect->height);
        // The size is read first, because a weak rectangle may go back to its pool here.
        rect->putWeak();
    }
    if (w <= 0 || h <= 0) {
        // A missing width or height is filled on its own, so a rectangle of 40 by 0 keeps its
        // width and takes the source's height.
        if (GraphicRef g = PxG::bitmap ? PxG::bitmap->add(_source) : nullptr) {
            if (w <= 0) w = g->width;
            if (h <= 0) h = g->height;
        }
    }
    resize(w, h);
}

void PxUI9SliceSprite::resize(double W, double H) {
    const int32_t w = std::max(1, static_cast<int32_t>(W)), h = std::max(1, static_cast<int32_t>(H));
    if (GraphicRef g = sliced(_source, _slice9, w, h, _tile)) {
        loadGraphic(rt::Dynamic(g.get()));
    } else {
        // Without a source picture the sprite is transparent but still has the requested size.
        makeGraphic(w, h, 0x00000000);
    }
    set_width(w);
    set_height(h);
}

PxSprite::GraphicRef PxUI9SliceSprite::sliced(const rt::Dynamic& source, const std::vector<int32_t>& slices, int32_t w,
                                    int32_t h, bool tile, int32_t frames, int32_t srcW, int32_t srcH) {
    if (!PxG::bitmap || w <= 0 || h <= 0 || frames <= 0) return nullptr;
    GraphicRef from = PxG::bitmap->add(source);
    if (!from || !from->bitmap) return nullptr;
    const platform::BitmapData& bitmap = *from->bitmap;
    if (srcW <= 0) srcW = bitmap.width();
    if (srcH <= 0) srcH = bitmap.height() / frames;
    srcW = std::min(srcW, bitmap.width());
    srcH = std::min(srcH, bitmap.height() / frames);
    if (srcW <= 0 || srcH <= 0) return nullptr;
    std::vector<int32_t> cut = slices;
    // A source look of 18 by 18 is cut at 6, 6, 12, 12. The cut is settled before the key is
    // built, so default thirds and the same slices given by hand share one entry.
    if (cut.size() < 4) cut = {srcW / 3, srcH / 3, srcW - srcW / 3, srcH - srcH / 3};
    const std::string key = "9slice:" + from->key + ":" + std::to_string(srcW) + "x" + std::to_string(srcH) + "/" +
                            std::to_string(frames) + ":" + sliceText(cut) + (tile ? "tile:" : "") +
                            std::to_string(w) + "x" + std::to_string(h);
    if (PxGraphic* cached = PxG::bitmap->get(key)) return GraphicRef(cached);
    auto target = rt::make<platform::BitmapData>(w, h * frames, true, 0x00000000);
    for (int32_t f = 0; f < frames; ++f) paint(bitmap, 0, f * srcH, srcW, srcH, cut, *target, 0, f * h, w, h, tile);
    return PxGraphic::fromBitmapData(target, false, key);
}

void PxUI9SliceSprite::paint(const platform::BitmapData& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                             const std::vector<int32_t>& slices, platform::BitmapData& target, int32_t dx,
                             int32_t dy, int32_t w, int32_t h, bool tile) {
    // The column map is the same for every row, so it is worked out once. The slice list must hold
    // at least four entries; sliced puts in thirds for shorter ones before calling.
    std::vector<int32_t> columns(static_cast<size_t>(w));
    for (int32_t x = 0; x < w; ++x) columns[size_t(x)] = sourceIndex(x, w, sw, slices[0], slices[2], tile);
    for (int32_t y = 0; y < h; ++y) {
        const int32_t row = sy + sourceIndex(y, h, sh, slices[1], slices[3], tile);
        for (int32_t x = 0; x < w; ++x)
            target.setPixel32(dx + x, dy + y, source.getPixel32(sx + columns[size_t(x)], row));
    }
}

std::vector<int32_t> PxUI9SliceSprite::parseSlices(const std::string& text) {
    std::vector<int32_t> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        int32_t v = 0;
        if (!rt::parseInt(part, v)) return {};
        out.push_back(v);
    }
    // A wrong count gives the empty list too, which sliced then treats as thirds.
    if (out.size() != 4) return {};
    return out;
}

PX_REGISTER(PxUI9SliceSprite, "pixie.ui.PxUI9SliceSprite") {
    using S = PxUI9SliceSprite;
    const rt::Dynamic none, zero(0);
    // These are plain fields: a new _slice9 or _tile shows at the next resize, which reads them.
    r.field("_slice9", &S::_slice9);
    r.field("_tile", &S::_tile);
    r.field("_smooth", &S::_smooth);
    r.method("resize", &S::resize);
    r.constructor<double, double, rt::Dynamic, PxSprite::RectRef, std::vector<int32_t>, bool, bool>(
        {zero, zero, none, none, none, rt::Dynamic(false), rt::Dynamic(false)});
}
