/*
 * Builds the bitmap log's icon from a named image resource.
 */
#include "pixie/system/debug/GraphicBitmapLog.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicBitmapLog::resourceName = ei::kBitmapLogResource;

// The fill colour is ignored like the size: the base starts from 0 and the resource's pixels are
// then copied over it.
GraphicBitmapLog::GraphicBitmapLog(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kBitmapLogSize, ei::kBitmapLogSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicBitmapLog, "pixie.system.debug.GraphicBitmapLog") {
    r.staticField("resourceName", &GraphicBitmapLog::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
