/*
 * Builds the tile sheet that PxTransitionSprite uses when it is given no graphic: a row of
 * kTransTileFrames square tiles, copied from an embedded resource. The two size arguments are
 * ignored.
 */
#include "pixie/addons/transition/GraphicTransTileDiamond.h"

#include "platform/assets/EngineImages.h"

std::string GraphicTransTileDiamond::resourceName = platform::engine_images::kTransTileDiamondResource;

GraphicTransTileDiamond::GraphicTransTileDiamond(int, int, bool transparent, uint32_t fillColor)
    : platform::BitmapData(platform::engine_images::kTransTileSize * platform::engine_images::kTransTileFrames,
                           platform::engine_images::kTransTileSize, transparent, fillColor) {
    copyResourcePixels(resourceName.c_str());
}

// As an unsigned 32-bit colour, the default of -1 is 0xFFFFFFFF.
PX_REGISTER(GraphicTransTileDiamond, "pixie.addons.transition.GraphicTransTileDiamond") {
    r.staticField("resourceName", &GraphicTransTileDiamond::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
