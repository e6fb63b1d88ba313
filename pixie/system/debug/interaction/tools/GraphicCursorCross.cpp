/*
 * Builds a square bitmap and fills it from the embedded image named by resourceName, which
 * reflection can also reach.
 */
#include "pixie/system/debug/interaction/tools/GraphicCursorCross.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicCursorCross::resourceName = ei::kCursorCrossResource;

// The fill colour is ignored like the sizes: the bitmap starts at 0 and then takes the image's
// pixels.
GraphicCursorCross::GraphicCursorCross(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kCursorCrossSize, ei::kCursorCrossSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicCursorCross, "pixie.system.debug.interaction.tools.GraphicCursorCross") {
    r.staticField("resourceName", &GraphicCursorCross::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
