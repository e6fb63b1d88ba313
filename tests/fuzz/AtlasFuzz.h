#pragma once
// Shared body of the atlas reader fuzz targets: a description from a mod
// must end in an atlas or an rt::Error, never a crash, a hang or a
// sanitizer report. The frames read are painted too, so values that reach
// the drawing code (NaN, huge or negative sizes) are exercised as well.
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Error.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace atlasfuzz {

template <class Read>
int run(const uint8_t* data, size_t size, Read&& read) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    BitmapFrontEnd& cache = BitmapFrontEnd::current();
    // A fresh image each time: an image that has an atlas is not read again.
    rt::Ref<PxGraphic> graphic = cache.add(rt::Dynamic(rt::make<platform::BitmapData>(32, 32, true, 0xFF336699)));
    try {
        if (rt::Ref<PxAtlasFrames> atlas = read(rt::Dynamic(graphic), text)) {
            for (const auto& frame : atlas->frames->items) {
                // Painting allocates the source size: keep it small enough
                // to fuzz quickly (sizes beyond the bitmap limit throw).
                const double w = frame->sourceSize->x(), h = frame->sourceSize->y();
                if (w * h <= 64 * 64) frame->paint();
            }
        }
    } catch (const rt::Error&) {
    }
    cache.remove(graphic);
    return 0;
}

} // namespace atlasfuzz
