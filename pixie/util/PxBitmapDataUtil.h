#pragma once
// Pixel work on platform bitmaps: re-laying a sheet with spacing and
// repeated edge pixels around each frame (so neighbours do not bleed in when
// drawn scaled or smoothed), baking rotations into one sheet, replacing a
// colour, blending by per-channel multipliers, comparing and sizing. The
// per-pixel ones (replaceColor, merge, compare) are for load time.
#include "pixie/math/PxMatrix.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
class BitmapData;
struct Rectangle;
struct Point;
} // namespace platform
class PxBasePoint;
class PxRect;

class PxBitmapDataUtil : public rt::Object {
    PX_CLASS(PxBitmapDataUtil, rt::Object)
public:
    using BitmapRef = rt::Ref<platform::BitmapData>;
    using PointArg = const rt::Ref<PxBasePoint>&;

    // Scratch transform of generateRotations: after a call it holds the
    // last cell's transform.
    static rt::Ref<PxMatrix> matrix;

    static BitmapRef addSpacesAndBorders(const BitmapRef& bitmap, PointArg frameSize = nullptr,
                                         PointArg spacing = nullptr, PointArg border = nullptr,
                                         const rt::Ref<PxRect>& region = nullptr);
    static BitmapRef copyBorderPixels(const BitmapRef& bitmap, int32_t frameWidth, int32_t frameHeight,
                                      int32_t spaceX, int32_t spaceY, int32_t borderX, int32_t borderY,
                                      int32_t horizontalFrames, int32_t verticalFrames);
    static BitmapRef generateRotations(const BitmapRef& brush, int32_t frames = 16, bool antiAliasing = false,
                                       bool autoBuffer = false);
    // The changed positions (pooled points) with fetchPositions; otherwise
    // an empty list when something changed, null when nothing did.
    static std::optional<std::vector<rt::Ref<PxBasePoint>>> replaceColor(const BitmapRef& bitmapData,
                                                                         uint32_t color, uint32_t newColor,
                                                                         bool fetchPositions = false,
                                                                         const rt::Ref<PxRect>& rect = nullptr);
    // Clips sourceRect and destPoint in place.
    static void merge(const BitmapRef& sourceBitmapData, platform::Rectangle& sourceRect,
                      const BitmapRef& destBitmapData, platform::Point& destPoint, int32_t redMultiplier,
                      int32_t greenMultiplier, int32_t blueMultiplier, int32_t alphaMultiplier);
    static int32_t mergeColorComponent(int32_t source, int32_t dest, int32_t multiplier);
    // 0 when equal, -3 for different widths, -4 for different heights,
    // else a bitmap of the differences.
    static rt::Dynamic compare(const BitmapRef& bitmap1, const BitmapRef& bitmap2);
    static int32_t getDiff(int32_t value1, int32_t value2) {
        int32_t d = value1 - value2;
        return d < 0 ? d + 256 : d;
    }
    static double getMemorySize(const BitmapRef& bitmap);
};
