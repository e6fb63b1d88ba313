#pragma once
// The transform tool's plain cursor, an outlined arrow, decoded from the PNG
// the executable carries under resourceName. The size arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicTransformCursorDefault : public platform::BitmapData {
    PX_CLASS(GraphicTransformCursorDefault, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicTransformCursorDefault(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
