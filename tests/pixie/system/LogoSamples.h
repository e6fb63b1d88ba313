#pragma once
// The engine logo as drawn on its 100 × 100 square, by sample: one pixel
// inside each of the five shapes and one in the gap between two of them.
#include "platform/bitmap/BitmapData.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace logotest {

inline void expectLogoSamples(const platform::BitmapData& pixels) {
    struct Case {
        int x, y;
        uint32_t argb;
    };
    for (const Case& c : {Case{50, 50, 0xFF00B922u}, Case{5, 5, 0xFFFFC132u}, Case{94, 5, 0xFFF5274Eu},
                          Case{5, 94, 0xFF3641FFu}, Case{94, 94, 0xFF04CDFBu}, Case{50, 3, 0u}})
        EXPECT_EQ(pixels.getPixel32(c.x, c.y), c.argb) << c.x << "," << c.y;
}

} // namespace logotest
