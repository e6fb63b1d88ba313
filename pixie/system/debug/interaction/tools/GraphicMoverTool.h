#pragma once
// Four arrows: the mover tool's button and cursor, decoded from the PNG the
// executable carries under resourceName. The size arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicMoverTool : public platform::BitmapData {
    PX_CLASS(GraphicMoverTool, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicMoverTool(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
