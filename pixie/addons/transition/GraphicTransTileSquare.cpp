/*
 * Sizes the bitmap from the engine's tile constants, so that the embedded sheet fits as one row,
 * 544 x 32 in all, and then copies its pixels in.
 */
#include "pixie/addons/transition/GraphicTransTileSquare.h"

#include "platform/assets/EngineImages.h"

std::string GraphicTransTileSquare::resourceName = platform::engine_images::kTransTileSquareResource;

GraphicTransTileSquare::GraphicTransTileSquare(int, int, bool transparent, uint32_t fillColor)
    : platform::BitmapData(platform::engine_images::kTransTileSize * platform::engine_images::kTransTileFrames,
                           platform::engine_images::kTransTileSize, transparent, fillColor) {
    copyResourcePixels(resourceName.c_str());
}

// The last default, -1, is the header's 0xFFFFFFFF written as a signed number.
PX_REGISTER(GraphicTransTileSquare, "pixie.addons.transition.GraphicTransTileSquare") {
    r.staticField("resourceName", &GraphicTransTileSquare::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
