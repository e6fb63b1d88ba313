#pragma once
// One of the transition tile sheets carried in the executable: 17 tiles of
// 32 x 32 in a row. The size arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicTransTileSquare : public platform::BitmapData {
    PX_CLASS(GraphicTransTileSquare, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicTransTileSquare(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
