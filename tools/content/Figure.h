#pragma once
// The default characters' figures: rounded boxes and circles in a
// character's colours, posed. Shared by the characters' atlases and the
// story menu's characters, so the two look alike.
#include "Canvas.h"

#include <cmath>
#include <cstdint>

namespace content {

constexpr int kFrameW = 150, kFrameH = 200;

struct Palette {
    uint32_t body, head, limbs, eye;
};

// The default characters' colours.
constexpr Palette kPlayerPalette{0xFF2F9FD0, 0xFFF2C9A0, 0xFF1E4E8C, 0xFF101018};
constexpr Palette kOpponentPalette{0xFF8E3FB5, 0xFFE8D3E8, 0xFF4A2060, 0xFF101018};
constexpr Palette kCompanionPalette{0xFFD0305A, 0xFFF2C9A0, 0xFF7A1838, 0xFF101018};

struct Pose {
    double lean = 0;   // sideways shift of the upper body
    double lift = 0;   // upward shift (negative: squashed down)
    double armX = 0.0; // where the front arm points (unit vector); 0, 0: hanging
    double armY = 0.0;
    bool bothArmsUp = false;
    bool facingLeft = false;
};

inline double circle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) - r; }

// A copy whose colours are pulled halfway to a dull violet, for misses.
Palette missed(const Palette& p);

// One frame of the figure in a pose, kFrameW × kFrameH times `scale`; the
// feet touch the frame's bottom edge.
Canvas figure(const Palette& p, const Pose& pose, int scale = 1);

} // namespace content
