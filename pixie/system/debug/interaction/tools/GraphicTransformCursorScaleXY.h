#pragma once
// The transform tool's cursor over a corner scale handle, decoded from the
// PNG the executable carries under resourceName. The size arguments are
// ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicTransformCursorScaleXY : public platform::BitmapData {
    PX_CLASS(GraphicTransformCursorScaleXY, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicTransformCursorScaleXY(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
