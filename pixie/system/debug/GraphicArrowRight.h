#pragma once
// An arrow pointing right, decoded from the PNG the executable carries under
// resourceName. The size arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicArrowRight : public platform::BitmapData {
    PX_CLASS(GraphicArrowRight, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicArrowRight(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
