#pragma once
// The grip in the lower right corner of a resizable debugger window, decoded
// from the PNG the executable carries under resourceName. The size arguments
// are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicWindowHandle : public platform::BitmapData {
    PX_CLASS(GraphicWindowHandle, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicWindowHandle(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
