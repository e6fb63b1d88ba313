#pragma once
// A dashed box: the icon of the debug drawing switch, decoded from the PNG
// the executable carries under resourceName. The size arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicDrawDebug : public platform::BitmapData {
    PX_CLASS(GraphicDrawDebug, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicDrawDebug(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
