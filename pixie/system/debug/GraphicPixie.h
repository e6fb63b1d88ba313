#pragma once
// The engine's letter, decoded from the PNG the executable carries under
// resourceName. The size arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicPixie : public platform::BitmapData {
    PX_CLASS(GraphicPixie, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicPixie(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
