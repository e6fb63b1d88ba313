/*
 * Makes a bitmap of the cursor resource's own dimensions and copies the embedded pixels into it,
 * so the caller's fill colour goes unused as well.
 */
#include "pixie/input/mouse/GraphicCursor.h"

#include "platform/assets/EngineImages.h"

namespace ei = platform::engine_images;

GraphicCursor::GraphicCursor(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kCursorWidth, ei::kCursorHeight, transparent, 0) {
    copyResourcePixels(ei::kCursorResource);
}

PX_REGISTER(GraphicCursor, "pixie.input.mouse.GraphicCursor") {
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
