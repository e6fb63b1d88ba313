/*
 * Creates a square cursor bitmap from an embedded image, ignoring the size and fill colour the
 * caller passes.
 */
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorScaleY.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicTransformCursorScaleY::resourceName = ei::kTransformCursorScaleYResource;

GraphicTransformCursorScaleY::GraphicTransformCursorScaleY(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kTransformCursorScaleYSize, ei::kTransformCursorScaleYSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicTransformCursorScaleY, "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleY") {
    r.staticField("resourceName", &GraphicTransformCursorScaleY::resourceName);
    // These defaults let reflection construct the cursor without arguments; as a uint32_t, -1 is
    // 0xFFFFFFFF, and the constructor does not use it.
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
