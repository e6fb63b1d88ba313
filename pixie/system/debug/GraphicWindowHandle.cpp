/*
 * Makes the square bitmap that Window puts in its lower right corner; Window takes the grip's
 * position and its sensitive area from this bitmap's size, so another image size changes both.
 */
#include "pixie/system/debug/GraphicWindowHandle.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicWindowHandle::resourceName = ei::kWindowHandleResource;

GraphicWindowHandle::GraphicWindowHandle(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kWindowHandleSize, ei::kWindowHandleSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicWindowHandle, "pixie.system.debug._Window.GraphicWindowHandle") {
    r.staticField("resourceName", &GraphicWindowHandle::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
