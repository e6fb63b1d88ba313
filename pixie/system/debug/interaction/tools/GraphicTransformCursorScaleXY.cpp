/*
 * Creates a square cursor bitmap and loads its pixels from an image embedded in the executable.
 */
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorScaleXY.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicTransformCursorScaleXY::resourceName = ei::kTransformCursorScaleXYResource;

// The side constant and the resource belong together: replacing the picture with one of another
// size means changing kTransformCursorScaleXYSize too.
GraphicTransformCursorScaleXY::GraphicTransformCursorScaleXY(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kTransformCursorScaleXYSize, ei::kTransformCursorScaleXYSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicTransformCursorScaleXY, "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleXY") {
    r.staticField("resourceName", &GraphicTransformCursorScaleXY::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
