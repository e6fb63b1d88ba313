/*
 * Builds a square bitmap from an embedded image and registers the class for creation by name.
 */
#include "pixie/system/debug/interaction/tools/GraphicEraserTool.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

// Read at each construction, so a changed name affects bitmaps made later, not those that exist.
std::string GraphicEraserTool::resourceName = ei::kEraserToolResource;

GraphicEraserTool::GraphicEraserTool(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kEraserToolSize, ei::kEraserToolSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicEraserTool, "pixie.system.debug.interaction.tools._Eraser.GraphicEraserTool") {
    r.staticField("resourceName", &GraphicEraserTool::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
