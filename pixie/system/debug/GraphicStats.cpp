/*
 * Makes a square bitmap filled from the embedded image; resourceName is read at construction, so
 * assigning another name affects only objects made afterwards.
 */
#include "pixie/system/debug/GraphicStats.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicStats::resourceName = ei::kStatsResource;

GraphicStats::GraphicStats(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kStatsSize, ei::kStatsSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicStats, "pixie.system.debug.GraphicStats") {
    r.staticField("resourceName", &GraphicStats::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
