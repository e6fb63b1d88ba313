#pragma once
// An eye: the icon of a watch window, decoded from the PNG the executable
// carries under resourceName. The size arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicWatch : public platform::BitmapData {
    PX_CLASS(GraphicWatch, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicWatch(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
