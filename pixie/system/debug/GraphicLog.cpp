/*
 * Makes a square bitmap of fixed size and fills it from the embedded image; the registration opens
 * the constructor and the resource name to scripts.
 */
#include "pixie/system/debug/GraphicLog.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicLog::resourceName = ei::kLogResource;

GraphicLog::GraphicLog(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kLogSize, ei::kLogSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicLog, "pixie.system.debug.GraphicLog") {
    r.staticField("resourceName", &GraphicLog::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
