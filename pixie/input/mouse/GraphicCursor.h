#pragma once
// The default cursor picture: a 24 × 32 arrow whose tip is the top-left
// pixel, decoded from the PNG the executable carries. The size arguments
// are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

class GraphicCursor : public platform::BitmapData {
    PX_CLASS(GraphicCursor, platform::BitmapData)
public:
    GraphicCursor(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
