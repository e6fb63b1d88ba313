#pragma once
// Linear colour gradients: the parameters of a gradient fill, bitmaps filled
// with one (smooth, or in bands of chunkSize rows), sprites showing one, the
// colour column of one, and gradients pasted over a bitmap or stamped on a
// sprite. Colours are 0xAARRGGBB; rotation is in degrees (0 runs the
// colours left to right, 90 top to bottom). Every call draws afresh through
// the platform's vector fill; nothing is cached here.
#include "platform/geom/Matrix.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <vector>

namespace platform {
class BitmapData;
}
class PxSprite;

class PxGradient : public rt::Object {
    PX_CLASS(PxGradient, rt::Object)
public:
    using Colors = std::vector<uint32_t>;
    using BitmapRef = rt::Ref<platform::BitmapData>;
    using SpriteRef = rt::Ref<PxSprite>;

    // The fill of one band: its box matrix, one alpha per colour and the
    // stop positions (0..255).
    struct GradientMatrix {
        platform::Matrix matrix;
        std::vector<double> alpha;
        std::vector<int32_t> ratio;
    };

    static GradientMatrix createGradientMatrix(int32_t width, uint32_t height, const Colors& colors,
                                               uint32_t chunkSize = 1, int32_t rotation = 90);
    // The first column's colours, top to bottom.
    static Colors createGradientArray(int32_t width, int32_t height, const Colors& colors, uint32_t chunkSize = 1,
                                      int32_t rotation = 90, bool interpolate = true);
    // A new bitmap the caller owns; a side of 0 counts as 1.
    static BitmapRef createGradientBitmapData(uint32_t width, uint32_t height, const Colors& colors,
                                              uint32_t chunkSize = 1, int32_t rotation = 90, bool interpolate = true);
    static SpriteRef createGradientPxSprite(int32_t width, int32_t height, const Colors& colors,
                                            uint32_t chunkSize = 1, int32_t rotation = 90, bool interpolate = true);
    // Pastes a gradient no larger than the target at (destX, destY), merged
    // with the target's alpha; returns the target (unchanged for a negative
    // size).
    static BitmapRef overlayGradientOnBitmapData(const BitmapRef& dest, int32_t width, int32_t height,
                                                 const Colors& colors, int32_t destX = 0, int32_t destY = 0,
                                                 uint32_t chunkSize = 1, int32_t rotation = 90,
                                                 bool interpolate = true);
    static SpriteRef overlayGradientOnPxSprite(const SpriteRef& dest, int32_t width, int32_t height,
                                               const Colors& colors, int32_t destX = 0, int32_t destY = 0,
                                               uint32_t chunkSize = 1, int32_t rotation = 90,
                                               bool interpolate = true);
};
