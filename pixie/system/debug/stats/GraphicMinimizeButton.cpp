/*
 * Makes a square bitmap of fixed size, filled with 0 at first, and copies the embedded picture's
 * pixels into it.
 */
#include "pixie/system/debug/stats/GraphicMinimizeButton.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicMinimizeButton::resourceName = ei::kMinimizeButtonResource;

GraphicMinimizeButton::GraphicMinimizeButton(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kMinimizeButtonSize, ei::kMinimizeButtonSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicMinimizeButton, "pixie.system.debug.stats._Stats.GraphicMinimizeButton") {
    r.staticField("resourceName", &GraphicMinimizeButton::resourceName);
    // As a uint32_t, -1 is 0xFFFFFFFF, the header's default; the constructor ignores it anyway.
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
