/*
 * Makes a square bitmap whose side comes from the engine's image constants, then copies the
 * embedded picture into it.
 */
#include "pixie/system/debug/interaction/tools/GraphicMoverTool.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicMoverTool::resourceName = ei::kMoverToolResource;

// The fill colour has no effect either; of the four arguments, just transparent reaches the base
// class.
GraphicMoverTool::GraphicMoverTool(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kMoverToolSize, ei::kMoverToolSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicMoverTool, "pixie.system.debug.interaction.tools._Mover.GraphicMoverTool") {
    r.staticField("resourceName", &GraphicMoverTool::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
