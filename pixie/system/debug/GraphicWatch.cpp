/*
 * Makes a square bitmap filled from the embedded image; the fill colour argument is ignored like
 * the sizes, and the base class gets 0 instead.
 */
#include "pixie/system/debug/GraphicWatch.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicWatch::resourceName = ei::kWatchResource;

GraphicWatch::GraphicWatch(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kWatchSize, ei::kWatchSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicWatch, "pixie.system.debug.GraphicWatch") {
    r.staticField("resourceName", &GraphicWatch::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
