/*
 * Builds a square cursor bitmap by copying an embedded image, looked up by resourceName when the
 * object is made.
 */
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorRotate.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicTransformCursorRotate::resourceName = ei::kTransformCursorRotateResource;

GraphicTransformCursorRotate::GraphicTransformCursorRotate(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kTransformCursorRotateSize, ei::kTransformCursorRotateSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

// The registered name contains _Transform, which the C++ class name lacks, so a look-up by name
// has to use this longer string.
PX_REGISTER(GraphicTransformCursorRotate, "pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorRotate") {
    r.staticField("resourceName", &GraphicTransformCursorRotate::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
