#pragma once
// A bar: the minimise button, decoded from the PNG the executable carries
// under resourceName. The size arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicMinimizeButton : public platform::BitmapData {
    PX_CLASS(GraphicMinimizeButton, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicMinimizeButton(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
