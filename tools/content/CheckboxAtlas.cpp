// The options' check box: a rounded white box, and a green tick that draws
// itself in ("checking"), stands ("checked") and withdraws ("unchecking").
//
// The check box draws each animation at a fixed offset and scales its
// frames to 0.9 about their centres, so each animation has a frame size of
// its own and the box sits in it where those offsets put it back on the
// same spot; the tick reaches out of the box to the upper right.
#include "Families.h"

#include "Canvas.h"
#include "SparrowAtlas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {

namespace {

constexpr double kBox = 90;       // side of the box
constexpr double kBorder = 6;     // its dark rim
constexpr double kTickWidth = 14; // the tick's stroke, outline excluded
constexpr uint32_t kRim = 0xFF1B1B2F, kPaper = 0xFFFFFFFF, kTick = 0xFF2EB85C;

// Frame size and the box's top-left corner in it, per animation.
struct Layout {
    int size;
    double boxX, boxY;
};
// The sprite keeps the first frame's centre as its origin, so a corner at
// (bx, by) lands at (0.9 bx - ox, 0.9 by - oy) plus a constant for drawing
// offset (ox, oy): each corner below is (0.9 × 5 + ox, 0.9 × 5 - 2 + oy) / 0.9.
constexpr Layout kUnchecked{100, 5, 5};
constexpr Layout kChecked{130, 7.5 / 0.9, 14.5 / 0.9};
constexpr Layout kChecking{170, 38.5 / 0.9, 27.5 / 0.9};
constexpr Layout kUnchecking{150, 29.5 / 0.9, 30.5 / 0.9};

// The tick as two strokes, in box units (0..1 across the box).
constexpr double kTickPoints[3][2] = {{0.2, 0.5}, {0.42, 0.76}, {1.12, -0.02}};

void drawBox(Canvas& c, const Layout& l) {
    c.fill(kRim, [&](double x, double y) { return roundedBoxDistance(x, y, l.boxX, l.boxY, kBox, kBox, 16); });
    c.fill(kPaper, [&](double x, double y) {
        return roundedBoxDistance(x, y, l.boxX + kBorder, l.boxY + kBorder, kBox - 2 * kBorder, kBox - 2 * kBorder, 11);
    });
}

// The tick drawn along its path up to `progress` (0..1) of its length.
void drawTick(Canvas& c, const Layout& l, double progress) {
    if (progress <= 0) return;
    double px[3], py[3];
    for (int i = 0; i < 3; ++i) px[i] = l.boxX + kTickPoints[i][0] * kBox, py[i] = l.boxY + kTickPoints[i][1] * kBox;
    const double first = std::hypot(px[1] - px[0], py[1] - py[0]), second = std::hypot(px[2] - px[1], py[2] - py[1]);
    double reach = progress * (first + second);
    double ex = px[1], ey = py[1], fx = px[1], fy = py[1];
    if (reach < first) {
        ex = px[0] + (px[1] - px[0]) * reach / first, ey = py[0] + (py[1] - py[0]) * reach / first;
        fx = ex, fy = ey;
    } else {
        const double t = std::min(1.0, (reach - first) / second);
        fx = px[1] + (px[2] - px[1]) * t, fy = py[1] + (py[2] - py[1]) * t;
    }
    auto stroke = [&](double x, double y, double halfWidth) {
        return std::min(segmentDistance(x, y, px[0], py[0], ex, ey), segmentDistance(x, y, px[1], py[1], fx, fy)) -
               halfWidth;
    };
    c.fill(kRim, [&](double x, double y) { return stroke(x, y, kTickWidth / 2 + 4); });
    c.fill(kTick, [&](double x, double y) { return stroke(x, y, kTickWidth / 2); });
}

int frame(SparrowAtlas& atlas, const Layout& l, double tick) {
    Canvas c(l.size, l.size);
    drawBox(c, l);
    drawTick(c, l, tick);
    return atlas.addRegion(std::move(c));
}

} // namespace

void checkboxAtlas(Output& out) {
    SparrowAtlas atlas;
    // The box looks these up by the prefixes "checkbox0", "checkbox anim0",
    // "checkbox anim reverse" and "checkbox finish": numbered from 0000, no
    // frame of one starts with another's prefix.
    atlas.addSequence("checkbox", {frame(atlas, kUnchecked, 0)});
    std::vector<int> checking, unchecking;
    for (int i = 0; i < 10; ++i) checking.push_back(frame(atlas, kChecking, std::pow((i + 1) / 10.0, 0.8)));
    for (int i = 0; i < 7; ++i) unchecking.push_back(frame(atlas, kUnchecking, 1 - (i + 1) / 7.0));
    atlas.addSequence("checkbox anim", checking);
    atlas.addSequence("checkbox anim reverse", unchecking);
    atlas.addSequence("checkbox finish", {frame(atlas, kChecked, 1)});
    atlas.write(out, "checkboxanim");
}

} // namespace content
