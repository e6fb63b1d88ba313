// The play screen's own pictures: the frames of the health and song-time
// bars, and the default stage "stage" (a back wall, a floor, two lamps and
// the curtains), drawn to the sizes the stage places them at. The stage has
// no file: its character slots and zoom are the ones a stage without a file
// gets, which the characters' own files are made for.
#include "Families.h"

#include "Canvas.h"


#include <algorithm>
#include <cmath>
#include <cstdint>

namespace content {

namespace {

uint32_t argb(int a, int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// A colour between two, t from 0 to 1.
uint32_t mix(uint32_t from, uint32_t to, double t) {
    auto ch = [&](int shift) {
        const double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        return static_cast<int>(std::lround(a + (b - a) * std::clamp(t, 0.0, 1.0)));
    };
    return argb(ch(24), ch(16), ch(8), ch(0));
}

// A rounded box, drawing only over its own pixels.
void box(Canvas& c, uint32_t argb, double x, double y, double w, double h, double r) {
    c.fill(argb, [&](double px, double py) { return roundedBoxDistance(px, py, x, y, w, h, r); }, int(x) - 1,
           int(y) - 1, int(x + w) + 2, int(y + h) + 2);
}

// A bar frame: a light rounded box with a darker rim, so a tint shows on it
// (the health bar's frame is drawn as is, the time bar's tinted black).
Canvas barFrame(int width, int height) {
    Canvas c(width, height);
    const double r = height / 2.0 - 1;
    box(c, 0xFF3A3A48, 0, 0, width, height, r);
    box(c, 0xFFF4F4F8, 2, 2, width - 4, height - 4, r - 2);
    return c;
}

// The back wall: a dusky gradient with a row of tall panels and a skirting
// rail where it meets the floor. The stage places it 800 pixels above the
// floor's back edge, so the rail's foot (y 800) is that edge.
Canvas backWall() {
    const int w = 2400, h = 1300;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        const uint32_t row = mix(0xFF1C1830, 0xFF3B2F4E, double(y) / h);
        for (int x = 0; x < w; ++x) c.set(x, y, row);
    }
    for (int i = 0; i < 12; ++i) {
        const double px = 60 + i * 195.0;
        box(c, 0xFF2A2340, px, 150, 150, 600, 18);
        box(c, 0xFF342B4D, px + 12, 162, 126, 576, 12);
    }
    box(c, 0xFF4E4266, -20, 768, w + 40, 32, 8);
    return c;
}

// The floor the characters stand on: planks lit towards the middle, with a
// dark lip along the back edge where the wall stands.
Canvas floorBoards() {
    const int w = 2000, h = 400;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double centre = 1 - std::abs(x - w / 2.0) / (w / 2.0);
            uint32_t wood = mix(0xFF5A4030, 0xFF8A6444, 0.35 + 0.55 * centre * (1 - 0.5 * y / h));
            if (y % 50 < 3 || (x + (y / 50) * 170) % 340 < 3) wood = mix(wood, 0xFF20160F, 0.6);
            if (y < 10) wood = mix(wood, 0xFF20160F, 0.5);
            c.set(x, y, wood);
        }
    return c;
}

// A hanging lamp on a long cord, with a soft cone of light below it that
// reaches the floor.
Canvas lamp() {
    const int w = 500, h = 1000, shade = 300;
    Canvas c(w, h);
    for (int y = shade + 35; y < h; ++y) {
        const double half = 40 + (y - shade - 35) * 0.3, fade = 1 - double(y - shade - 35) / (h - shade - 35);
        for (int x = 0; x < w; ++x) {
            const double edge = half - std::abs(x - w / 2.0);
            if (edge <= 0) continue;
            c.blend(x, y, 0xFFFFF1C4, 0.32 * fade * std::min(1.0, edge / 40));
        }
    }
    box(c, 0xFF2B2B33, w / 2.0 - 4, 0, 8, shade + 5, 4);
    box(c, 0xFF3C3C48, w / 2.0 - 55, shade, 110, 45, 16);
    box(c, 0xFFFFF6D8, w / 2.0 - 40, shade + 33, 80, 12, 6);
    return c;
}

// Red curtains drawn open at both sides under a valance; the middle is
// clear. They hang in front of the stage (it moves them faster than the
// floor), so they reach below the view's bottom edge, and the valance's
// lower edge sits where it shows at the top of the view.
Canvas curtains() {
    const int w = 2400, h = 1700, valance = 500;
    Canvas c(w, h);
    auto drape = [&](double from, double to) {
        for (int y = 0; y < h; ++y)
            for (int x = int(from); x < int(to); ++x) {
                const double fold = 0.5 + 0.5 * std::sin((x - from) / 38.0);
                c.set(x, y, mix(0xFF5E0E1A, 0xFFB0283A, fold * (0.7 + 0.3 * double(y) / h)));
            }
    };
    drape(0, 420);
    drape(w - 420, w);
    for (int y = 0; y < valance + 40; ++y)
        for (int x = 0; x < w; ++x) {
            const double fold = 0.5 + 0.5 * std::sin(x / 55.0);
            const double bottom = valance + 40 * std::abs(std::sin(x / 110.0));
            if (y < bottom) c.set(x, y, mix(0xFF6A1020, 0xFFC23A4A, fold));
        }
    return c;
}

} // namespace

void playImages(Output& out) {
    out.write("images/healthBar.png", barFrame(601, 19).png());
    out.write("images/timeBar.png", barFrame(400, 19).png());
    out.write("images/stageback.png", backWall().png());
    out.write("images/stagefront.png", floorBoards().png());
    out.write("images/stage_light.png", lamp().png());
    out.write("images/stagecurtains.png", curtains().png());
}

} // namespace content
