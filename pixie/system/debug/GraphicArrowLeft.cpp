/*
 * Builds the left arrow's bitmap from a named image resource.
 */
#include "pixie/system/debug/GraphicArrowLeft.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicArrowLeft::resourceName = ei::kArrowLeftResource;

// Width, height and fill colour are dropped; the bitmap is a square of the fixed size, filled from
// the resource once the base exists.
GraphicArrowLeft::GraphicArrowLeft(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kArrowLeftSize, ei::kArrowLeftSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicArrowLeft, "pixie.system.debug.GraphicArrowLeft") {
    r.staticField("resourceName", &GraphicArrowLeft::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
