/*
 * Makes a square bitmap of fixed size and copies the embedded picture into it; the fill colour
 * passed in is ignored as well.
 */
#include "pixie/system/debug/stats/GraphicMaximizeButton.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicMaximizeButton::resourceName = ei::kMaximizeButtonResource;

GraphicMaximizeButton::GraphicMaximizeButton(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kMaximizeButtonSize, ei::kMaximizeButtonSize, transparent, 0) {
    // The name is read at each construction, so changing it affects only later bitmaps.
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicMaximizeButton, "pixie.system.debug.stats._Stats.GraphicMaximizeButton") {
    r.staticField("resourceName", &GraphicMaximizeButton::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
