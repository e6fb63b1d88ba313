/*
 * Builds, rewrites and measures bitmaps. addSpacesAndBorders, generateRotations and compare hand
 * back new bitmaps, while copyBorderPixels, replaceColor and merge write into one the caller
 * passed. addSpacesAndBorders lays out the frames and leaves the borders to copyBorderPixels, so
 * both must use the same cell pitch. The scratch matrix is the shared state between calls. The
 * registration at the end exposes the calls to scripts, through small adapters where the C++ types
 * do not fit.
 */
#include "pixie/util/PxBitmapDataUtil.h"

#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Callback.h"
#include "runtime/Num.h"

#include <algorithm>
#include <cmath>

rt::Ref<PxMatrix> PxBitmapDataUtil::matrix = rt::make<PxMatrix>();

namespace {
using BitmapRef = PxBitmapDataUtil::BitmapRef;

int32_t whole(double v) { return rt::toInt(v); }

uint32_t channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFFu; }

// Copies the one-pixel column (or row) at `from` to `to`, over the whole
// other axis of the bitmap.
void copyLine(platform::BitmapData& b, bool column, int32_t from, int32_t to) {
    if (column) b.copyPixels(b, platform::Rectangle(from, 0, 1, b.height()), platform::Point(to, 0));
    else b.copyPixels(b, platform::Rectangle(0, from, b.width(), 1), platform::Point(0, to));
}
} // namespace

// Cuts the region (the whole bitmap without one) into frames and pastes them into a larger
// transparent sheet. A 64x32 region with 32x32 frames, spacing 2 and border 1 gives 2 by 1 frames
// and a sheet of 64 + 2 + 4 = 70 by 32 + 0 + 2 = 34.
BitmapRef PxBitmapDataUtil::addSpacesAndBorders(const BitmapRef& bitmap, PointArg frameSize, PointArg spacing,
                                                PointArg border, const rt::Ref<PxRect>& region) {
    if (!bitmap) return nullptr;
    const double rx = region ? region->x : 0, ry = region ? region->y : 0;
    const double rw = region ? region->width : bitmap->width(), rh = region ? region->height : bitmap->height();
    const int32_t frameWidth = frameSize ? whole(frameSize->x()) : whole(rw);
    const int32_t frameHeight = frameSize ? whole(frameSize->y()) : whole(rh);
    // A frame of no size cuts no frames (and must not divide by zero).
    const int32_t numH = frameWidth > 0 ? whole(rw / frameWidth) : 0;
    // Whole frames count on both axes: a region 70 high with frames of 32 gives 2. The 6 rows left
    // over are not copied, yet they still add to the sheet's height below.
    const int32_t numV = frameHeight > 0 ? whole(rh / frameHeight) : 0;
    const int32_t spaceX = spacing ? whole(spacing->x()) : 0, spaceY = spacing ? whole(spacing->y()) : 0;
    const int32_t borderX = border ? whole(border->x()) : 0, borderY = border ? whole(border->y()) : 0;

    // Spacing lies between frames, hence numH - 1 gaps; the border is on both sides of a frame,
    // hence 2 * numH.
    const int32_t width = whole(rw + (numH - 1) * double(spaceX) + 2.0 * numH * borderX);
    const int32_t height = whole(rh + (numV - 1) * double(spaceY) + 2.0 * numV * borderY);
    auto result = rt::make<platform::BitmapData>(width, height, true, 0);
    for (int32_t i = 0; i < numH; ++i) {
        for (int32_t j = 0; j < numV; ++j) {
            platform::Rectangle source(rx + i * frameWidth, ry + j * frameHeight, frameWidth, frameHeight);
            // Frame i stands behind i full cells and its own border: with the sizes above, frame 1
            // starts at 1 + (32 + 2 + 2) = 37. The pitch in copyBorderPixels must change with this
            // one.
            platform::Point dest(borderX + i * (frameWidth + spaceX + 2 * borderX),
                                 borderY + j * (frameHeight + spaceY + 2 * borderY));
            result->copyPixels(*bitmap, source, dest);
        }
    }
    return copyBorderPixels(result, frameWidth, frameHeight, spaceX, spaceY, borderX, borderY, numH, numV);
}

// Works in place and returns the same bitmap. The frames must already stand at the right pitch
// with room for their borders; a border or frame count of 0 skips that axis.
BitmapRef PxBitmapDataUtil::copyBorderPixels(const BitmapRef& bitmap, int32_t frameWidth, int32_t frameHeight,
                                             int32_t spaceX, int32_t spaceY, int32_t borderX, int32_t borderY,
                                             int32_t horizontalFrames, int32_t verticalFrames) {
    if (!bitmap) return nullptr;
    // Columns first, then rows over the whole width, so the corners get the
    // corner pixels the column pass spread.
    for (int32_t i = 0; i < horizontalFrames; ++i) {
        // The frame's first and last columns. With frame 32, border 1, spacing 2 and i = 1 they
        // are 37 and 68, repeated at 36 and 69, and the spacing at 34 and 35 stays empty.
        const int32_t x0 = i * (frameWidth + 2 * borderX + spaceX) + borderX, x1 = x0 + frameWidth - 1;
        for (int32_t k = 1; k <= borderX; ++k) copyLine(*bitmap, true, x0, x0 - k);
        for (int32_t k = 1; k <= borderX; ++k) copyLine(*bitmap, true, x1, x1 + k);
    }
    for (int32_t j = 0; j < verticalFrames; ++j) {
        const int32_t y0 = j * (frameHeight + 2 * borderY + spaceY) + borderY, y1 = y0 + frameHeight - 1;
        for (int32_t k = 1; k <= borderY; ++k) copyLine(*bitmap, false, y0, y0 - k);
        for (int32_t k = 1; k <= borderY; ++k) copyLine(*bitmap, false, y1, y1 + k);
    }
    return bitmap;
}

// Fills a grid row by row, the angle growing by 360 / frames. 16 frames make 4 by 4 cells; 10 make
// 3 rows of 4, so 12 cells are drawn and the last two, at 360 and 396 degrees, repeat the first
// two.
BitmapRef PxBitmapDataUtil::generateRotations(const BitmapRef& brush, int32_t frames, bool antiAliasing,
                                              bool autoBuffer) {
    if (!brush) return nullptr;
    frames = std::max(frames, 1); // no rotations still means one cell
    int32_t max = std::max(brush->width(), brush->height());
    // A square's diagonal is about 1.42 times its side, so 1.5 leaves room for any turn: a 20
    // pixel brush gets cells of 30. Without the buffer, turned corners can reach into neighbouring
    // cells, as the draw below passes no clip.
    if (autoBuffer) max = whole(max * 1.5);
    const int32_t rows = whole(std::sqrt(double(frames)));
    const int32_t columns = static_cast<int32_t>(std::ceil(double(frames) / rows));
    auto result = rt::make<platform::BitmapData>(columns * max, rows * max, true, 0);
    const double step = 360.0 / frames;
    const int32_t halfWidth = whole(brush->width() * 0.5), halfHeight = whole(brush->height() * 0.5);
    const int32_t midpoint = whole(max * 0.5);
    if (!matrix) matrix = rt::make<PxMatrix>();
    double angle = 0;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            // The order matters: the brush's middle goes to the origin first, so that the turn is
            // about that middle, and the result then goes to the cell's middle.
            matrix->identity();
            matrix->translate(-halfWidth, -halfHeight);
            matrix->rotate(angle * M_PI / 180.0);
            matrix->translate(c * max + midpoint, r * max + midpoint);
            result->draw(*brush, matrix.get(), nullptr, platform::BlendMode::NORMAL, nullptr, antiAliasing);
            angle += step;
        }
    }
    return result;
}

// Compares all 32 bits, so a pixel that differs in alpha alone is not replaced. Positions are in
// bitmap coordinates even when a rect is given, and run row by row.
std::optional<std::vector<rt::Ref<PxBasePoint>>> PxBitmapDataUtil::replaceColor(const BitmapRef& bitmapData,
                                                                                uint32_t color, uint32_t newColor,
                                                                                bool fetchPositions,
                                                                                const rt::Ref<PxRect>& rect) {
    std::optional<std::vector<rt::Ref<PxBasePoint>>> result;
    if (fetchPositions) result.emplace();
    // A null bitmap answers like one without a match: an empty list with fetchPositions, else
    // null.
    if (!bitmapData) return result;
    const int32_t bw = bitmapData->width(), bh = bitmapData->height();
    int32_t x0 = 0, y0 = 0, w = bw, h = bh;
    if (rect) {
        x0 = whole(rect->x);
        y0 = whole(rect->y);
        w = std::min(whole(rect->width), bw);
        h = std::min(whole(rect->height), bh);
    }
    // Only pixels that exist are examined; outside the bitmap nothing can
    // match or change.
    const int32_t xEnd = std::min<int64_t>(int64_t(x0) + w, bw), yEnd = std::min<int64_t>(int64_t(y0) + h, bh);
    bool changed = false;
    for (int32_t y = std::max(y0, 0); y < yEnd; ++y) {
        for (int32_t x = std::max(x0, 0); x < xEnd; ++x) {
            if (bitmapData->getPixel32(x, y) != color) continue;
            bitmapData->setPixel32(x, y, newColor);
            changed = true;
            if (fetchPositions) result->push_back(PxBasePoint::get(x, y));
        }
    }
    if (changed && !result) result.emplace();
    return result;
}

// Blends a block of source into dest, with a multiplier per channel. The caller's rectangle and
// point are clipped before pixels are read; a return at the first range test leaves them as they
// came.
void PxBitmapDataUtil::merge(const BitmapRef& source, platform::Rectangle& sourceRect, const BitmapRef& dest,
                             platform::Point& destPoint, int32_t redMultiplier, int32_t greenMultiplier,
                             int32_t blueMultiplier, int32_t alphaMultiplier) {
    if (!source || !dest) return;
    const double sw = source->width(), sh = source->height(), dw = dest->width(), dh = dest->height();
    platform::Rectangle& r = sourceRect;
    platform::Point& p = destPoint;
    if (p.x >= dw || p.y >= dh || r.x >= sw || r.y >= sh || r.x + r.width <= 0 || r.y + r.height <= 0) return;
    // A negative start on one side moves the other side's start on by as
    // much and shortens the copy.
    auto pullIn = [](double& start, double& other, double& length) {
        // With start -3, other 10 and length 20 this gives 0, 13 and 17. start + length stays the
        // same, so a far edge already clipped stays clipped.
        other -= start;
        length += start;
        start = 0;
    };
    while (r.x + r.width > sw || r.y + r.height > sh || r.x < 0 || r.y < 0 || p.x < 0 || p.y < 0) {
        if (r.x + r.width > sw) r.width = sw - r.x;
        if (r.y + r.height > sh) r.height = sh - r.y;
        if (r.x < 0) pullIn(r.x, p.x, r.width);
        if (r.y < 0) pullIn(r.y, p.y, r.height);
        if (p.x >= dw || p.y >= dh) return;
        if (p.x < 0) pullIn(p.x, r.x, r.width);
        if (p.y < 0) pullIn(p.y, r.y, r.height);
    }
    // Pulling in shortens the lengths and may take them to zero or below.
    if (r.width <= 0 || r.height <= 0) return;
    const int32_t sx = whole(rt::roundHalfUp(r.x)), sy = whole(rt::roundHalfUp(r.y));
    const int32_t w = whole(rt::roundHalfUp(r.width)), h = whole(rt::roundHalfUp(r.height));
    const int32_t dx = whole(rt::roundHalfUp(p.x)), dy = whole(rt::roundHalfUp(p.y));
    auto mix = [](uint32_t s, uint32_t d, int shift, int32_t m) -> uint32_t {
        // Multipliers outside 0 to 256 can overshoot a byte: source 255, dest 0 and multiplier 512
        // give 510. Without the clamp that would spill into the next channel.
        int32_t v = mergeColorComponent(int32_t(channel(s, shift)), int32_t(channel(d, shift)), m);
        return uint32_t(std::clamp(v, 0, 255)) << shift;
    };
    for (int32_t i = 0; i < w; ++i) {
        for (int32_t j = 0; j < h; ++j) {
            const uint32_t s = source->getPixel32(sx + i, sy + j), d = dest->getPixel32(dx + i, dy + j);
            dest->setPixel32(dx + i, dy + j,
                             mix(s, d, 24, alphaMultiplier) | mix(s, d, 16, redMultiplier) |
                                 mix(s, d, 8, greenMultiplier) | mix(s, d, 0, blueMultiplier));
        }
    }
}

// A linear mix in 256ths: 256 takes the source, 0 keeps dest, and 200 over 100 at 128 gives (25600
// + 12800) / 256 = 150. The result is held to the int range, not to a byte; merge does that.
int32_t PxBitmapDataUtil::mergeColorComponent(int32_t source, int32_t dest, int32_t multiplier) {
    const int64_t v = (int64_t(source) * multiplier + int64_t(dest) * (256 - int64_t(multiplier))) / 256;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

rt::Dynamic PxBitmapDataUtil::compare(const BitmapRef& bitmap1, const BitmapRef& bitmap2) {
    // Also covers two nulls. One null alone is reported as -3, like a width mismatch.
    if (bitmap1 == bitmap2) return rt::Dynamic(0);
    if (!bitmap1 || !bitmap2 || bitmap1->width() != bitmap2->width()) return rt::Dynamic(-3);
    if (bitmap1->height() != bitmap2->height()) return rt::Dynamic(-4);
    // Pixels that match are not written and so stay 0, fully transparent.
    auto diff = rt::make<platform::BitmapData>(bitmap1->width(), bitmap1->height(), true, 0);
    bool differs = false;
    for (int32_t x = 0; x < bitmap1->width(); ++x) {
        for (int32_t y = 0; y < bitmap1->height(); ++y) {
            const uint32_t p1 = bitmap1->getPixel32(x, y), p2 = bitmap2->getPixel32(x, y);
            if (p1 == p2) continue;
            differs = true;
            auto d = [&](int shift) { return uint32_t(getDiff(int32_t(channel(p1, shift)), int32_t(channel(p2, shift)))); };
            // When alpha alone differs the pixel is white with the alpha difference: 0x80112233
            // against 0xFF112233 gives 128 - 255 + 256 = 129, stored as 0x81FFFFFF. When colour
            // differs the pixel is opaque and any alpha difference is dropped.
            if ((p1 & 0xFFFFFFu) == (p2 & 0xFFFFFFu)) diff->setPixel32(x, y, d(24) << 24 | 0xFFFFFFu);
            else diff->setPixel32(x, y, 0xFF000000u | d(16) << 16 | d(8) << 8 | d(0));
        }
    }
    return differs ? rt::Dynamic(diff) : rt::Dynamic(0);
}

double PxBitmapDataUtil::getMemorySize(const BitmapRef& bitmap) {
    // Four bytes per pixel, multiplied in double because 20000 x 30000 x 4 is already past the int
    // range.
    return bitmap ? double(bitmap->width()) * bitmap->height() * 4 : 0.0;
}

namespace {
using U = PxBitmapDataUtil;

// Script forms: positions as a script array (or null), and merge with the
// engine's rectangle and point, which receive the clipped values.
rt::Dynamic replaceColorByName(const BitmapRef& bitmap, uint32_t color, uint32_t newColor, bool fetchPositions,
                               const rt::Ref<PxRect>& rect) {
    auto positions = U::replaceColor(bitmap, color, newColor, fetchPositions, rect);
    if (!positions) return rt::Dynamic();
    auto out = rt::make<rt::Array>();
    for (auto& p : *positions) out->push(rt::Dynamic(p));
    return rt::Dynamic(out);
}

void mergeByName(const BitmapRef& source, const rt::Ref<PxRect>& sourceRect, const BitmapRef& dest,
                 const rt::Ref<PxBasePoint>& destPoint, int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    if (!sourceRect || !destPoint) return;
    // merge clips platform values, so copies go in and their numbers are written back to the
    // script's objects afterwards, even when nothing was drawn.
    platform::Rectangle r = sourceRect->copyToFlash();
    platform::Point p(destPoint->x(), destPoint->y());
    U::merge(source, r, dest, p, red, green, blue, alpha);
    sourceRect->set(r.x, r.y, r.width, r.height);
    destPoint->set(p.x, p.y);
}
} // namespace

PX_REGISTER(PxBitmapDataUtil, "pixie.util.PxBitmapDataUtil") {
    // Default arguments do not travel with a function pointer, so they are given again here for
    // the trailing parameters and must match the header.
    const rt::Dynamic dNull, dF(false), d16(16);
    r.staticField("matrix", &U::matrix);
    r.staticMethod("addSpacesAndBorders", &U::addSpacesAndBorders, {dNull, dNull, dNull, dNull});
    r.staticMethod("copyBorderPixels", &U::copyBorderPixels);
    r.staticMethod("generateRotations", &U::generateRotations, {d16, dF, dF});
    r.staticMethod("replaceColor", &replaceColorByName, {dF, dNull});
    r.staticMethod("merge", &mergeByName);
    r.staticMethod("mergeColorComponent", &U::mergeColorComponent);
    r.staticMethod("compare", &U::compare);
    r.staticMethod("getDiff", &U::getDiff);
    r.staticMethod("getMemorySize", &U::getMemorySize);
}
