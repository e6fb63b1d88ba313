#pragma once
// Lines of text: the icon of a log, decoded from the PNG the executable
// carries under resourceName. The size arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicLog : public platform::BitmapData {
    PX_CLASS(GraphicLog, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicLog(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
