/*
 * Builds the close button's bitmap from a named image resource.
 */
#include "pixie/system/debug/GraphicCloseButton.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicCloseButton::resourceName = ei::kCloseButtonResource;

// The side length is a constant and does not follow resourceName, so pointing that at another
// image leaves the bitmap's size as it was.
GraphicCloseButton::GraphicCloseButton(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kCloseButtonSize, ei::kCloseButtonSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicCloseButton, "pixie.system.debug.GraphicCloseButton") {
    r.staticField("resourceName", &GraphicCloseButton::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
