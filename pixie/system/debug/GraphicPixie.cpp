/*
 * Makes a square bitmap of fixed size and fills it from the embedded image; scripts find it under
 * a name with an extra _PxDebugger segment.
 */
#include "pixie/system/debug/GraphicPixie.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicPixie::resourceName = ei::kPixieResource;

GraphicPixie::GraphicPixie(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kPixieSize, ei::kPixieSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicPixie, "pixie.system.debug._PxDebugger.GraphicPixie") {
    r.staticField("resourceName", &GraphicPixie::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
