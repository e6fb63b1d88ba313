#pragma once
// A cross-hair, white on clear: the pointer tool's button and cursor, and
// the character editor's camera pointer, decoded from the PNG the executable
// carries under resourceName. The size arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicCursorCross : public platform::BitmapData {
    PX_CLASS(GraphicCursorCross, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicCursorCross(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
