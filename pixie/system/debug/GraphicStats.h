#pragma once
// A bar chart: the icon of a statistics window, decoded from the PNG the
// executable carries under resourceName. The size arguments are ignored.
#include "platform/bitmap/BitmapData.h"
#include "runtime/Reflect.h"

#include <string>

class GraphicStats : public platform::BitmapData {
    PX_CLASS(GraphicStats, platform::BitmapData)
public:
    static std::string resourceName;
    GraphicStats(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
};
