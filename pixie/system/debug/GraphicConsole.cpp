/*
 * Builds the console icon's bitmap from a named image resource.
 */
#include "pixie/system/debug/GraphicConsole.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

std::string GraphicConsole::resourceName = ei::kConsoleResource;

// The base must be given its size first, because the body copies the pixels into the bitmap that
// it has set up.
GraphicConsole::GraphicConsole(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kConsoleSize, ei::kConsoleSize, transparent, 0) {
    copyResourcePixels(resourceName.c_str());
}

PX_REGISTER(GraphicConsole, "pixie.system.debug.GraphicConsole") {
    r.staticField("resourceName", &GraphicConsole::resourceName);
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
