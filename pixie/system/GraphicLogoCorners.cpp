/*
 * Fills a bitmap with the built-in corners picture at that picture's own size; width, height and
 * colour are accepted but unused, so creating it with sizes 0, 0 still gives the whole picture.
 */
#include "pixie/system/GraphicLogoCorners.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

GraphicLogoCorners::GraphicLogoCorners(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kLogoCornersWidth, ei::kLogoCornersHeight, transparent, 0) {
    copyResourcePixels(ei::kLogoCornersResource);
}

PX_REGISTER(GraphicLogoCorners, "pixie.system._PxPreloader.GraphicLogoCorners") {
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
