/*
 * Builds the interactive icon's bitmap from a named image resource.
 */
#include "pixie/system/debug/GraphicInteractive.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicInteractive::resourceName = ei::kInteractiveResource;

// The unnamed parameters keep the usual bitmap argument list but have no effect; of the four,
// transparent alone changes the result.
GraphicInteractive::GraphicInteractive(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kInteractiveSize, ei::kInteractiveSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicInteractive, "pixie.system.debug.GraphicInteractive") {
    r.staticField("resourceName", &GraphicInteractive::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
