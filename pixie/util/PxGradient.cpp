/*
 * Draws linear gradients into new bitmaps and hands them on as colour columns, sprites or
 * overlays. createGradientBitmapData is the centre: it takes the box, alphas and stops from
 * createGradientMatrix, fills a vector shape and draws that into the bitmap, by way of a small
 * stretched one when bands are taller than a row. The other drawing calls go through it, then
 * read, wrap or paste the result. The overlay calls release their temporary gradient once it is
 * pasted.
 */
#include "pixie/util/PxGradient.h"

#include "pixie/PxSprite.h"
#include "pixie/math/PxMatrix.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Sprite.h"
#include "runtime/Num.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// A chunk size of 0 would divide by zero; one row per band is what callers mean.
uint32_t rowsPerBand(uint32_t chunkSize) { return chunkSize == 0 ? 1 : chunkSize; }
} // namespace

PxGradient::GradientMatrix PxGradient::createGradientMatrix(int32_t width, uint32_t height, const Colors& colors,
                                                            uint32_t chunkSize, int32_t rotation) {
    GradientMatrix g;
    // The box is as high as the number of bands, not of pixels: height 100 with chunkSize 4 gives
    // 25. The fill is drawn at one row per band and must span the colours within that.
    g.matrix.createGradientBox(width, static_cast<double>(height) / rowsPerBand(chunkSize), rotation * M_PI / 180);
    // The top byte is the alpha: 0x80FF0000 gives 128 / 255, about 0.5.
    for (uint32_t c : colors) g.alpha.push_back((c >> 24) / 255.0);
    const size_t n = colors.size();
    if (n <= 2) {
        g.ratio = {0, 255};
    } else {
        // Whole-number steps place the stops evenly: 4 colours give a step of 85 and the stops 0,
        // 85, 170, 255. With 5 the step rounds down to 63 and the stops are 0, 63, 126, 189; the
        // last is set to 255 outright so the gradient still ends at the edge of the box.
        const int32_t spread = static_cast<int32_t>(255 / (n - 1));
        for (size_t i = 0; i + 1 < n; ++i) g.ratio.push_back(static_cast<int32_t>(i) * spread);
        g.ratio.push_back(255);
    }
    return g;
}

PxGradient::Colors PxGradient::createGradientArray(int32_t width, int32_t height, const Colors& colors,
                                                   uint32_t chunkSize, int32_t rotation, bool interpolate) {
    // A negative size turns into a huge unsigned one here, which is clamped and then refused by
    // the bitmap.
    BitmapRef data = createGradientBitmapData(static_cast<uint32_t>(width), static_cast<uint32_t>(height), colors,
                                              chunkSize, rotation, interpolate);
    Colors column;
    column.reserve(static_cast<size_t>(data->height()));
    // Only the left edge is read. At rotation 90 each row has one colour, so the column stands for
    // the whole bitmap; at other angles it does not.
    for (int y = 0; y < data->height(); ++y) column.push_back(data->getPixel32(0, y));
    return column;
}

PxGradient::BitmapRef PxGradient::createGradientBitmapData(uint32_t width, uint32_t height, const Colors& colors,
                                                           uint32_t chunkSize, int32_t rotation, bool interpolate) {
    if (width == 0) width = 1;
    if (height == 0) height = 1;
    const uint32_t chunk = rowsPerBand(chunkSize);
    // Sizes beyond a bitmap's limits are refused by the bitmap with a clear
    // error, before any drawing; clamping first keeps the int conversion
    // defined.
    const int w = static_cast<int>(std::min<uint32_t>(width, INT32_MAX));
    const int h = static_cast<int>(std::min<uint32_t>(height, INT32_MAX));
    auto data = rt::make<platform::BitmapData>(w, h, true, 0x00000000);

    const GradientMatrix g = createGradientMatrix(w, height, colors, chunk, rotation);
    platform::Shape shape;
    platform::Graphics& gfx = shape.graphics();
    // The fill takes colour and alpha separately, so the alpha byte is masked off. g.alpha holds
    // it in the same order, and the two lists must stay in step.
    std::vector<uint32_t> rgb;
    for (uint32_t c : colors) rgb.push_back(c & 0xFFFFFF);
    gfx.beginGradientFill(platform::GradientType::LINEAR, rgb, g.alpha, g.ratio, &g.matrix,
                          platform::SpreadMethod::PAD,
                          interpolate ? platform::InterpolationMethod::RGB : platform::InterpolationMethod::LINEAR_RGB);
    // Kept as a fraction to match the height of the matrix box: height 10 with chunk 4 gives 2.5.
    const double bandHeight = static_cast<double>(height) / chunk;
    gfx.drawRect(0, 0, w, bandHeight);

    // With one row per band the shape already has the full height, so no stretching is needed.
    if (chunk == 1) {
        data->draw(shape);
        return data;
    }
    // Only one row per band goes through the vector fill; the rows are then
    // stretched to chunk rows each, and the rows left over below the last
    // whole band take the last colour.
    const int bandRows = static_cast<int>(bandHeight);
    platform::BitmapData band(w, bandRows, true, 0x00000000);
    band.draw(shape);
    // Scales only downwards, by chunk. Smoothing is off in the draw below, which keeps the band
    // edges hard.
    const platform::Matrix stretch(1, 0, 0, chunk, 0, 0);
    data->draw(band, &stretch, nullptr, platform::BlendMode::NORMAL, nullptr, false);
    // For height 10 and chunk 4, two band rows cover 8 rows, and the fill paints rows 8 and 9.
    // When chunk divides the height evenly, the rectangle has no height.
    const double covered = static_cast<double>(bandRows) * chunk;
    data->fillRect(platform::Rectangle(0, covered, w, h - covered), colors.empty() ? 0x00000000 : colors.back());
    return data;
}

PxGradient::SpriteRef PxGradient::createGradientPxSprite(int32_t width, int32_t height, const Colors& colors,
                                                         uint32_t chunkSize, int32_t rotation, bool interpolate) {
    auto sprite = rt::make<PxSprite>();
    sprite->set_pixels(createGradientBitmapData(static_cast<uint32_t>(width), static_cast<uint32_t>(height), colors,
                                                chunkSize, rotation, interpolate));
    return sprite;
}

PxGradient::BitmapRef PxGradient::overlayGradientOnBitmapData(const BitmapRef& dest, int32_t width, int32_t height,
                                                              const Colors& colors, int32_t destX, int32_t destY,
                                                              uint32_t chunkSize, int32_t rotation,
                                                              bool interpolate) {
    if (!dest) return dest;
    // The gradient is made at the reduced size, so all its colours are squeezed into the target
    // instead of being cropped. destX and destY do not count here; what they push past the edge is
    // clipped by the copy.
    width = std::min(dest->width(), width);
    height = std::min(dest->height(), height);
    // A negative size taken as unsigned would ask for a bitmap of billions of
    // pixels; there is simply nothing to paste.
    if (width < 0 || height < 0) return dest;
    BitmapRef source = createGradientBitmapData(static_cast<uint32_t>(width), static_cast<uint32_t>(height), colors,
                                                chunkSize, rotation, interpolate);
    dest->copyPixels(*source, source->rect(), platform::Point(destX, destY), nullptr, nullptr, true);
    // The source is a temporary of this call, so its pixels can go as soon as they are copied.
    source->dispose();
    return dest;
}

PxGradient::SpriteRef PxGradient::overlayGradientOnPxSprite(const SpriteRef& dest, int32_t width, int32_t height,
                                                            const Colors& colors, int32_t destX, int32_t destY,
                                                            uint32_t chunkSize, int32_t rotation, bool interpolate) {
    if (!dest) return dest;
    // The size is only ever lowered to the sprite's, as in the bitmap version.
    if (dest->width < width) width = rt::toInt(dest->width);
    if (dest->height < height) height = rt::toInt(dest->height);
    SpriteRef gradient = createGradientPxSprite(width, height, colors, chunkSize, rotation, interpolate);
    dest->stamp(gradient, destX, destY);
    // Must come after stamp, which still needs the gradient's pixels.
    gradient->destroy();
    return dest;
}

// --- by name --------------------------------------------------------------------------

PX_REGISTER(PxGradient, "pixie.util.PxGradient") {
    using G = PxGradient;
    r.staticOnly();
    // Defaults for trailing arguments that a script leaves out: chunkSize 1, rotation 90,
    // interpolate true and, for the overlays, an offset of 0, 0. They repeat the header's
    // defaults, so change both together.
    const rt::Dynamic one(1), ninety(90), zero(0), t(true);
    r.staticMethod(
        "createGradientMatrix",
        +[](int32_t w, uint32_t h, const G::Colors& colors, uint32_t chunk, int32_t rotation) {
            const G::GradientMatrix g = G::createGradientMatrix(w, h, colors, chunk, rotation);
            // GradientMatrix is a plain struct, so scripts get an anonymous object with the same
            // three field names.
            return rt::newAnon({{"matrix", rt::Dynamic(rt::make<PxMatrix>(g.matrix))},
                                {"alpha", rt::toDynamic(g.alpha)},
                                {"ratio", rt::toDynamic(g.ratio)}});
        },
        {one, ninety});
    r.staticMethod("createGradientArray", &G::createGradientArray, {one, ninety, t});
    r.staticMethod("createGradientBitmapData", &G::createGradientBitmapData, {one, ninety, t});
    r.staticMethod("createGradientPxSprite", &G::createGradientPxSprite, {one, ninety, t});
    r.staticMethod("overlayGradientOnBitmapData", &G::overlayGradientOnBitmapData, {zero, zero, one, ninety, t});
    r.staticMethod("overlayGradientOnPxSprite", &G::overlayGradientOnPxSprite, {zero, zero, one, ninety, t});
}
