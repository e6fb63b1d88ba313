#pragma once
// The diagonal fade's ramp carried in the executable: 128 x 128 opaque
// grey, white at the upper left, black at the lower right. The size
// arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicDiagonalGradient : public platform::BitmapData {
    PX_CLASS(GraphicDiagonalGradient, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicDiagonalGradient(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
