#pragma once
// The cross of a debugger window's close button, decoded from the PNG the
// executable carries under resourceName. The size arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicCloseButton : public platform::BitmapData {
    PX_CLASS(GraphicCloseButton, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicCloseButton(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
