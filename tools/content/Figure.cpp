/*
 * Builds one posed frame of a character from distance functions that turn negative inside a shape.
 * The pose first fixes the middle, hip and shoulder; body, arms, head and eye hang off those, and
 * later shapes cover earlier ones.
 */
#include "Figure.h"

#include <functional>

namespace content {

// Averages each channel with the target and forces full alpha: 0x2F against 0x60 gives 0x47. The
// eye keeps its colour.
Palette missed(const Palette& p) {
    auto dull = [](uint32_t c) {
        const uint32_t target[3] = {0x60, 0x4A, 0x80};
        uint32_t out = 0xFF000000u;
        for (int i = 0; i < 3; ++i) {
            const uint32_t v = (c >> (16 - 8 * i)) & 0xFF;
            out |= ((v + target[i]) / 2) << (16 - 8 * i);
        }
        return out;
    };
    return {dull(p.body), dull(p.head), dull(p.limbs), p.eye};
}

Canvas figure(const Palette& p, const Pose& pose, int scale) {
    Canvas canvas(kFrameW * scale, kFrameH * scale);
    // Shapes are laid out on the kFrameW × kFrameH grid and drawn at the
    // frame's scale, so every size of the figure has the same proportions.
    struct Scaled {
        Canvas& c;
        double k;
        void fill(uint32_t argb, const std::function<double(double, double)>& distance) {
            // Pixels go to grid units for the shape, and the distance comes back in pixels.
            c.fill(argb, [&](double x, double y) { return distance(x / k, y / k) * k; });
        }
    } c{canvas, double(scale)};
    const double mid = kFrameW / 2.0 + pose.lean;
    // The hip rises half as far as the shoulder, so a lift of 10 stretches the body by 5.
    const double hip = 140 - pose.lift * 0.5;
    const double shoulder = 82 - pose.lift;
    // Legs stay planted.
    for (double side : {-1.0, 1.0})
        c.fill(p.limbs, [&](double x, double y) {
            // The foot ignores lean and lift; 192 plus the radius 8 ends at the grid's 200.
            return segmentDistance(x, y, kFrameW / 2.0 + side * 14, 192, mid + side * 12, hip) - 8;
        });
    c.fill(p.body, [&](double x, double y) { return roundedBoxDistance(x, y, mid - 26, shoulder, 52, hip - shoulder + 10, 12); });
    auto arm = [&](double side, double dx, double dy) {
        const double sx = mid + side * 24, sy = shoulder + 10;
        c.fill(p.limbs, [&](double x, double y) { return segmentDistance(x, y, sx, sy, sx + dx * 42, sy + dy * 42) - 6; });
    };
    // Raised arms override the pose's arm direction.
    if (pose.bothArmsUp) {
        arm(-1, -0.5, -0.87);
        arm(1, 0.5, -0.87);
    } else {
        arm(-1, -0.1, 1);
        if (pose.armX != 0 || pose.armY != 0) arm(1, pose.armX, pose.armY);
        else arm(1, 0.1, 1);
    }
    const double headY = shoulder - 28;
    c.fill(p.head, [&](double x, double y) { return circle(x, y, mid, headY, 26); });
    const double eyeX = mid + (pose.facingLeft ? -10 : 10);
    c.fill(p.eye, [&](double x, double y) { return circle(x, y, eyeX, headY - 4, 4); });
    return canvas;
}

} // namespace content
