#pragma once
// A sprite showing a picture cut in nine: the four corners keep their
// pixels, the edges stretch (or tile) along their length and the centre
// both ways, so a small frame image makes boxes of any size.
//
// Slices are [x1, y1, x2, y2]: the centre of the source runs from column x1
// up to x2 (exclusive) and from row y1 up to y2; the corners are what lies
// outside. When the box is smaller than its two corners, the corners shrink
// in proportion. Baked pictures are cached under a key made of the source,
// the size and the slices, so equal boxes share one texture.
#include "pixie/PxSprite.h"

#include <cstdint>
#include <string>
#include <vector>

class PxUI9SliceSprite : public PxSprite {
    PX_CLASS(PxUI9SliceSprite, PxSprite)
public:
    // graphic: an asset id, a PxGraphic or a bitmap. rect: the box's size
    // (its x and y are ignored); null takes the source's size. Empty
    // slices cut the source in thirds.
    explicit PxUI9SliceSprite(double x = 0, double y = 0, const rt::Dynamic& graphic = {}, RectRef rect = nullptr,
                              std::vector<int32_t> slice9 = {}, bool tile = false, bool smooth = false);

    rt::Dynamic _source;
    std::vector<int32_t> _slice9;
    bool _tile = false;
    bool _smooth = false;

    // Bakes the box again at the new size (whole pixels, at least 1).
    void resize(double w, double h);

    // The picture of `frames` looks of the source stacked top to bottom,
    // each srcW × srcH from the top-left (0 takes the whole width, or the
    // height divided by frames), cut at `slices` and made w × h: a graphic
    // of w × (h × frames), cached. Null when the source has no picture.
    static GraphicRef sliced(const rt::Dynamic& source, const std::vector<int32_t>& slices, int32_t w, int32_t h,
                             bool tile = false, int32_t frames = 1, int32_t srcW = 0, int32_t srcH = 0);
    // One look: the area (sx, sy, sw, sh) of `source` into `target` at
    // (dx, dy), w × h.
    static void paint(const platform::BitmapData& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                      const std::vector<int32_t>& slices, platform::BitmapData& target, int32_t dx, int32_t dy,
                      int32_t w, int32_t h, bool tile);
    // "6,6,11,11" as a slice list; missing or bad entries give an empty list.
    static std::vector<int32_t> parseSlices(const std::string& text);
};
