#include "pixie/input/mouse/GraphicCursor.h"

#include "platform/assets/EngineImages.h"
#include "platform/assets/Resources.h"

namespace ei = platform::engine_images;

GraphicCursor::GraphicCursor(int, int, bool transparent, uint32_t)
    : platform::BitmapData(ei::kCursorWidth, ei::kCursorHeight, transparent, 0) {
    const platform::EmbeddedResource* png = platform::findResource(ei::kCursorResource);
    if (!png) return;
    rt::Ref<platform::BitmapData> image = platform::BitmapData::fromBytes(png->data(), png->size(), transparent);
    if (image) copyPixels(*image, image->rect(), platform::Point(0, 0));
}

PX_REGISTER(GraphicCursor, "pixie.input.mouse.GraphicCursor") {
    r.constructor<int, int, bool, uint32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(-1)});
}
