#pragma once
// A prompt in a frame: the icon of a console, decoded from the PNG the
// executable carries under resourceName. The size arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicConsole : public platform::BitmapData {
    PX_CLASS(GraphicConsole, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicConsole(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
