#pragma once
// Colour transform: each channel becomes channel * multiplier + offset, on
// unpremultiplied values, offsets in 0..255 units.
#include <cstdint>

namespace platform {

struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0,
                   double bo = 0, double ao = 0)
        : redMultiplier(rm), greenMultiplier(gm), blueMultiplier(bm), alphaMultiplier(am),
          redOffset(ro), greenOffset(go), blueOffset(bo), alphaOffset(ao) {}

    // Applies second after this one: this = second(this(x)).
    void concat(const ColorTransform& second);
    bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 &&
               alphaMultiplier == 1 && redOffset == 0 && greenOffset == 0 && blueOffset == 0 &&
               alphaOffset == 0;
    }
    // Identity except for the alpha multiplier.
    bool hasOnlyAlpha() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && redOffset == 0 &&
               greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    // The RGB colour made by the offsets (setting it clears the multipliers).
    uint32_t color() const;
    void setColor(uint32_t rgb);
    // Transforms one unpremultiplied ARGB pixel (channels clamped, truncated).
    uint32_t apply(uint32_t argb) const;

    bool equals(const ColorTransform& o) const {
        return redMultiplier == o.redMultiplier && greenMultiplier == o.greenMultiplier &&
               blueMultiplier == o.blueMultiplier && alphaMultiplier == o.alphaMultiplier &&
               redOffset == o.redOffset && greenOffset == o.greenOffset &&
               blueOffset == o.blueOffset && alphaOffset == o.alphaOffset;
    }
    bool operator==(const ColorTransform& o) const { return equals(o); }
};

} // namespace platform
