// The achievements' pictures: "achievementgrid", one 150 x 150 icon per
// table row laid out row by row (cell i is row i's icon), and
// "lockedachievement", the one picture of an achievement not yet earned.
#include "Families.h"

#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace content {

namespace {

constexpr int kCell = 150;
constexpr int kIcons = 16;
constexpr int kColumns = 4;

uint32_t argb(int a, int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// A saturated colour around the wheel, `turn` from 0 to 1, at a lightness.
uint32_t hue(double turn, double light) {
    auto channel = [&](double offset) {
        const double v = 0.5 + 0.5 * std::cos(2 * M_PI * (turn + offset));
        return int(std::lround(255 * std::clamp(light * (0.35 + 0.65 * v), 0.0, 1.0)));
    };
    return argb(255, channel(0), channel(-1.0 / 3), channel(1.0 / 3));
}

double circle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) - r; }

// A medal on a tile: the tile's colour tells the icons apart, the pips
// under the medal count the row within its group of four.
void icon(Canvas& c, int index, int left, int top) {
    const double turn = double(index) / kIcons;
    auto inCell = [&](uint32_t colour, auto&& shape) {
        c.fill(colour, [&](double x, double y) { return shape(x - left, y - top); }, left, top, left + kCell,
               top + kCell);
    };
    inCell(hue(turn, 0.55), [](double x, double y) { return roundedBoxDistance(x, y, 4, 4, 142, 142, 22); });
    inCell(hue(turn, 0.85), [](double x, double y) { return roundedBoxDistance(x, y, 12, 12, 126, 126, 16); });
    // The ribbon, then the medal over it.
    inCell(0xFF2B2B3A, [](double x, double y) { return segmentDistance(x, y, 58, 18, 70, 62) - 9; });
    inCell(0xFF2B2B3A, [](double x, double y) { return segmentDistance(x, y, 92, 18, 80, 62) - 9; });
    inCell(0xFFF7D774, [](double x, double y) { return circle(x, y, 75, 78, 30); });
    inCell(0xFFC79A2E, [](double x, double y) { return circle(x, y, 75, 78, 20); });
    inCell(0xFFFFF1B8, [](double x, double y) { return circle(x, y, 75, 78, 13); });
    const int pips = index % 4 + 1;
    for (int p = 0; p < pips; ++p) {
        const double px = 75 + (p - (pips - 1) / 2.0) * 18;
        inCell(0xFF2B2B3A, [px](double x, double y) { return circle(x, y, px, 126, 6); });
    }
}

Canvas grid() {
    Canvas c(kColumns * kCell, (kIcons + kColumns - 1) / kColumns * kCell);
    for (int i = 0; i < kIcons; ++i) icon(c, i, i % kColumns * kCell, i / kColumns * kCell);
    return c;
}

// A grey tile with a padlock.
Canvas locked() {
    Canvas c(kCell, kCell);
    c.fill(0xFF3A3A44, [](double x, double y) { return roundedBoxDistance(x, y, 4, 4, 142, 142, 22); });
    c.fill(0xFF5A5A66, [](double x, double y) { return roundedBoxDistance(x, y, 12, 12, 126, 126, 16); });
    // The shackle: a thick ring, its lower half hidden by the body.
    c.fill(0xFFB8B8C4, [](double x, double y) { return std::abs(circle(x, y, 75, 64, 24)) - 7; });
    c.fill(0xFFD8D8E2, [](double x, double y) { return roundedBoxDistance(x, y, 39, 64, 72, 58, 10); });
    c.fill(0xFF3A3A44, [](double x, double y) { return circle(x, y, 75, 86, 8); });
    c.fill(0xFF3A3A44, [](double x, double y) { return segmentDistance(x, y, 75, 86, 75, 106) - 4; });
    return c;
}

} // namespace

void achievements(Output& out) {
    out.write("images/achievementgrid.png", grid().png());
    out.write("images/lockedachievement.png", locked().png());
}

} // namespace content
