#pragma once
// The transform tool's cursor over a rotation handle, decoded from the PNG
// the executable carries under resourceName. The size arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicTransformCursorRotate : public platform::BitmapData {
    PX_CLASS(GraphicTransformCursorRotate, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicTransformCursorRotate(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
