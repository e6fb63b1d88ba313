#pragma once
// The icon of the debugger's tools window: a pointer arrow, decoded from the
// PNG the executable carries under resourceName. The size arguments are
// ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicInteractive : public platform::BitmapData {
    PX_CLASS(GraphicInteractive, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicInteractive(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
