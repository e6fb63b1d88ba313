#include "platform/assets/EngineImages.h"

#include "platform/assets/PngEncoder.h"
#include "platform/assets/Resources.h"

namespace platform::engine_images {

namespace {

// 80 × 60: three 80 × 20 looks of the default button stacked top to bottom:
// normal, highlighted, pressed. A one-pixel dark frame around a flat face
// with a lighter top edge (darker when pressed).
constexpr uint32_t buttonPixel(uint32_t x, uint32_t y) {
    uint32_t look = y / 20, row = y % 20;
    constexpr uint32_t faces[3] = {0xFFB8B8B8u, 0xFFD8D8D8u, 0xFF8C8C8Cu};
    constexpr uint32_t edges[3] = {0xFFE8E8E8u, 0xFFFFFFFFu, 0xFF6A6A6Au};
    if (x == 0 || x == 79 || row == 0 || row == 19) return 0xFF303030u;
    if (row == 1) return edges[look];
    return faces[look];
}

// 16 × 16: a white "T" on a violet tile with cut corners, on transparent
// ground.
constexpr uint32_t logoPixel(uint32_t x, uint32_t y) {
    const int cx = int(x) * 2 - 15, cy = int(y) * 2 - 15;  // centre-relative, doubled
    const int ax = cx < 0 ? -cx : cx, ay = cy < 0 ? -cy : cy;
    if (ax + ay > 24) return 0x00000000u;               // cut corners
    if (ax == 15 || ay == 15 || ax + ay > 22) return 0xFF3A2470u;  // dark rim
    if (y >= 3 && y <= 4 && x >= 3 && x <= 12) return 0xFFFFFFFFu;  // the bar
    if (x >= 7 && x <= 8 && y >= 5 && y <= 12) return 0xFFFFFFFFu;  // the stem
    return 0xFF6A44C2u;
}

constexpr auto kButtonPng = png::encode<80, 60>(buttonPixel);
constexpr auto kLogoPng = png::encode<16, 16>(logoPixel);

} // namespace

PX_EMBED_RESOURCE(g_button, kButtonResource, kButtonPng);
PX_EMBED_RESOURCE(g_logo, kLogoResource, kLogoPng);

} // namespace platform::engine_images
