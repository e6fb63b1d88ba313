/*
 * Fills a square bitmap with the built-in light picture; as only the transparent flag is used, the
 * 0, 0 sizes passed by PxBasePreloader::loadBitmapData do not shrink it.
 */
#include "pixie/system/GraphicLogoLight.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

GraphicLogoLight::GraphicLogoLight(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kLogoLightSize, ei::kLogoLightSize, transparent, 0) {
    copyResourcePixels(ei::kLogoLightResource);
}

PX_REGISTER(GraphicLogoLight, "pixie.system._PxPreloader.GraphicLogoLight") {
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
