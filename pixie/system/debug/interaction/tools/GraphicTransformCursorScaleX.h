#pragma once
// The transform tool's cursor over a horizontal scale handle, decoded from
// the PNG the executable carries under resourceName. The size arguments are
// ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicTransformCursorScaleX : public platform::BitmapData {
    PX_CLASS(GraphicTransformCursorScaleX, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicTransformCursorScaleX(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
