#pragma once
// A picture of the loading screen, decoded from the PNG the executable
// carries. The size arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

class GraphicLogoLight : public platform::BitmapData {
    PX_CLASS(GraphicLogoLight, platform::BitmapData)
public:
    GraphicLogoLight(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
