// The pixel school yard: a sky, a school front and a street, all one width
// so a stage can lay them over each other, and a row of trees swaying in
// 20 frames of a packer atlas (one "name = x y w h" line a frame).
#include "Canvas.h"
#include "Families.h"
#include "Output.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content {

namespace {

constexpr int kW = 256, kH = 160;

Canvas sky() {
    Canvas c(kW, kH);
    for (int y = 0; y < kH; ++y) {
        // Banded, as pixel art shades: four steps from dusk pink to blue.
        static const uint32_t bands[4] = {0xFF6A7FD9, 0xFF8F8FE0, 0xFFC69BD6, 0xFFF0B7C8};
        const uint32_t colour = bands[std::min(3, y * 4 / kH)];
        for (int x = 0; x < kW; ++x) c.set(x, y, colour);
    }
    for (int i = 0; i < 3; ++i) // clouds
        c.fill(0xFFFFF4F8, [i](double x, double y) {
            const double cx = 40 + i * 80, cy = 30 + (i % 2) * 18;
            return std::hypot((x - cx) / 2.2, y - cy) - 8;
        });
    return c;
}

Canvas school() {
    Canvas c(kW, kH);
    for (int y = 40; y < 120; ++y)
        for (int x = 30; x < 226; ++x) c.set(x, y, (y < 48) ? 0xFF8E5A4A : 0xFFE8D9B8);
    for (int wy = 56; wy < 110; wy += 20)
        for (int wx = 42; wx < 216; wx += 24)
            for (int y = wy; y < wy + 10; ++y)
                for (int x = wx; x < wx + 12; ++x) c.set(x, y, 0xFF5C7FA8);
    for (int y = 24; y < 40; ++y) // clock tower
        for (int x = 116; x < 140; ++x) c.set(x, y, 0xFFD9C7A0);
    c.fill(0xFFFFFFFF, [](double x, double y) { return std::hypot(x - 128, y - 32) - 5; });
    return c;
}

Canvas street() {
    Canvas c(kW, kH);
    for (int y = 118; y < kH; ++y)
        for (int x = 0; x < kW; ++x) c.set(x, y, y < 124 ? 0xFFB0A89A : 0xFF6E6A66);
    for (int x = 8; x < kW; x += 32) // road marks
        for (int y = 140; y < 143; ++y)
            for (int k = 0; k < 14; ++k) c.set(x + k, y, 0xFFEDE6D0);
    return c;
}

// One frame of the trees: three crowns leaning with the wind's phase.
Canvas treeFrame(int frame, int w, int h) {
    Canvas c(w, h);
    const double lean = 3 * std::sin(frame * 2 * 3.14159265358979 / 20);
    for (int t = 0; t < 3; ++t) {
        const double cx = 20 + t * 40;
        for (int y = h - 30; y < h; ++y)
            for (int x = int(cx) - 2; x < int(cx) + 2; ++x) c.set(x, y, 0xFF6B4A32);
        c.fill(0xFF3E8A4C, [=](double x, double y) { return std::hypot(x - cx - lean, y - (h - 42)) - 16; });
    }
    return c;
}

} // namespace

void pixelSchoolYard(Output& out) {
    out.write("images/weeb/weebSky.png", sky().png());
    out.write("images/weeb/weebSchool.png", school().png());
    out.write("images/weeb/weebStreet.png", street().png());

    constexpr int frames = 20, fw = 120, fh = 80, perRow = 5;
    Canvas sheet(fw * perRow, fh * ((frames + perRow - 1) / perRow));
    std::string lines;
    for (int i = 0; i < frames; ++i) {
        const int x = (i % perRow) * fw, y = (i / perRow) * fh;
        sheet.copyFrom(treeFrame(i, fw, fh), x, y);
        lines += "trees_" + std::to_string(i) + " = " + std::to_string(x) + " " + std::to_string(y) + " " +
                 std::to_string(fw) + " " + std::to_string(fh) + "\n";
    }
    out.write("images/weeb/weebTrees.png", sheet.png());
    out.write("images/weeb/weebTrees.txt", lines);
}

} // namespace content
