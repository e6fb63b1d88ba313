#pragma once
// A box with corner handles: the transform tool's button, decoded from the
// PNG the executable carries under resourceName. The size arguments are
// ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicTransformTool : public platform::BitmapData {
    PX_CLASS(GraphicTransformTool, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicTransformTool(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
