#pragma once
// Setters and tests over the display kit's colour transform. The transform
// comes first, so calls read like methods of the transform; the setters
// return it for chaining. A NaN field counts as differing from identity.
#include "platform/geom/ColorTransform.h"
#include "runtime/Reflect.h"

#include <cstdint>

class PxColorTransformUtil : public rt::Object {
    PX_CLASS(PxColorTransformUtil, rt::Object)
public:
    using ColorTransform = platform::ColorTransform;

    static ColorTransform& setMultipliers(ColorTransform& transform, double red, double green, double blue,
                                          double alpha) {
        transform.redMultiplier = red;
        transform.greenMultiplier = green;
        transform.blueMultiplier = blue;
        transform.alphaMultiplier = alpha;
        return transform;
    }
    // Offsets in 0-255 colour units.
    static ColorTransform& setOffsets(ColorTransform& transform, int32_t red, int32_t green, int32_t blue,
                                      int32_t alpha) {
        transform.redOffset = red;
        transform.greenOffset = green;
        transform.blueOffset = blue;
        transform.alphaOffset = alpha;
        return transform;
    }
    // Whether drawing needs a coloured batch: alpha alone travels per vertex.
    static bool hasRGBMultipliers(const ColorTransform& t) {
        return t.redMultiplier != 1 || t.greenMultiplier != 1 || t.blueMultiplier != 1;
    }
    static bool hasRGBAMultipliers(const ColorTransform& t) {
        return hasRGBMultipliers(t) || t.alphaMultiplier != 1;
    }
    static bool hasRGBOffsets(const ColorTransform& t) {
        return t.redOffset != 0 || t.greenOffset != 0 || t.blueOffset != 0;
    }
    static bool hasRGBAOffsets(const ColorTransform& t) { return hasRGBOffsets(t) || t.alphaOffset != 0; }

private:
    PxColorTransformUtil() = default;
};
