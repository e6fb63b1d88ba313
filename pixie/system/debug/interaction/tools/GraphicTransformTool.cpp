/*
 * Builds a square bitmap from an embedded image, with its side fixed by a constant and not by the
 * caller.
 */
#include "pixie/system/debug/interaction/tools/GraphicTransformTool.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicTransformTool::resourceName = ei::kTransformToolResource;

// The fill colour is dropped too: the base starts from 0, and the copied pixels supply the
// picture.
GraphicTransformTool::GraphicTransformTool(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kTransformToolSize, ei::kTransformToolSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicTransformTool, "pixie.system.debug.interaction.tools._Transform.GraphicTransformTool") {
    r.staticField("resourceName", &GraphicTransformTool::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
