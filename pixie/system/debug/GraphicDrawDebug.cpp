/*
 * Builds the debug drawing icon's bitmap from a named image resource.
 */
#include "pixie/system/debug/GraphicDrawDebug.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicDrawDebug::resourceName = ei::kDrawDebugResource;

GraphicDrawDebug::GraphicDrawDebug(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kDrawDebugSize, ei::kDrawDebugSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

// The registered name has an extra _PxDebugger part that the C++ class and its path lack; a lookup
// by name needs it.
PX_REGISTER(GraphicDrawDebug, "pixie.system.debug._PxDebugger.GraphicDrawDebug") {
    r.staticField("resourceName", &GraphicDrawDebug::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
