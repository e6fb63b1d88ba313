/*
 * Builds a square bitmap whose side is an engine constant, fills it with fillColor and then copies
 * the embedded resource's pixels into it.
 */
#include "pixie/addons/transition/GraphicDiagonalGradient.h"

#include "platform/assets/EngineImages.h"

std::string GraphicDiagonalGradient::resourceName = platform::engine_images::kDiagonalGradientResource;

GraphicDiagonalGradient::GraphicDiagonalGradient(int, int, bool transparent, uint32_t fillColor)
    : platform::BitmapData(platform::engine_images::kDiagonalGradientSize,
                           platform::engine_images::kDiagonalGradientSize, transparent, fillColor) {
    copyResourcePixels(resourceName.c_str());
}

// The default of -1 has the same 32 bits as the header's 0xFFFFFFFF, opaque white.
PX_REGISTER(GraphicDiagonalGradient, "pixie.addons.transition._TransitionFade.GraphicDiagonalGradient") {
    r.staticField("resourceName", &GraphicDiagonalGradient::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
