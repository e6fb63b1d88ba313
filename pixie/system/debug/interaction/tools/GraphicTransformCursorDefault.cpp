/*
 * Builds a square cursor bitmap from an embedded image and exposes its constructor and resource
 * name to reflection.
 */
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorDefault.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicTransformCursorDefault::resourceName = ei::kTransformCursorDefaultResource;

// The base constructor sets the size from the image constant before the copy, so the caller's
// sizes and fill colour do not matter.
GraphicTransformCursorDefault::GraphicTransformCursorDefault(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kTransformCursorDefaultSize, ei::kTransformCursorDefaultSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicTransformCursorDefault, "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorDefault") {
    r.staticField("resourceName", &GraphicTransformCursorDefault::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
