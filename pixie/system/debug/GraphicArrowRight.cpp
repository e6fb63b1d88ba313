/*
 * Builds the right arrow's bitmap from a named image resource.
 */
#include "pixie/system/debug/GraphicArrowRight.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicArrowRight::resourceName = ei::kArrowRightResource;

// Only transparent reaches the base class. The name is read at each construction, so changing
// resourceName affects bitmaps made later, not existing ones.
GraphicArrowRight::GraphicArrowRight(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kArrowRightSize, ei::kArrowRightSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicArrowRight, "pixie.system.debug.GraphicArrowRight") {
    r.staticField("resourceName", &GraphicArrowRight::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
