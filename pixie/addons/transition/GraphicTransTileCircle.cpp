/*
 * Builds a bitmap wide enough for a row of kTransTileFrames square tiles and copies the embedded
 * circle sheet into it; the two size arguments are ignored.
 */
#include "pixie/addons/transition/GraphicTransTileCircle.h"

#include "platform/assets/EngineImages.h"

std::string GraphicTransTileCircle::resourceName = platform::engine_images::kTransTileCircleResource;

GraphicTransTileCircle::GraphicTransTileCircle(int, int, bool transparent, uint32_t fillColor)
    : platform::BitmapData(platform::engine_images::kTransTileSize * platform::engine_images::kTransTileFrames,
                           platform::engine_images::kTransTileSize, transparent, fillColor) {
    copyResourcePixels(resourceName.c_str());
}

// The fill colour default of -1 is 0xFFFFFFFF as an unsigned 32-bit value.
PX_REGISTER(GraphicTransTileCircle, "pixie.addons.transition.GraphicTransTileCircle") {
    r.staticField("resourceName", &GraphicTransTileCircle::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
