#pragma once
// A window outline: the maximise button, decoded from the PNG the executable
// carries under resourceName. The size arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicMaximizeButton : public platform::BitmapData {
    PX_CLASS(GraphicMaximizeButton, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicMaximizeButton(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
