#pragma once
// A framed picture: the icon of a bitmap log, decoded from the PNG the
// executable carries under resourceName. The size arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicBitmapLog : public platform::BitmapData {
    PX_CLASS(GraphicBitmapLog, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicBitmapLog(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
