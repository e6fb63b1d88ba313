/*
 * Computes rectangle overlap, affine matrices and colour transforms on plain doubles. Operations
 * that append a step rewrite the object in place, while rectangle queries return new values. The
 * matrix code that takes an angle gets its sine and cosine from sinCos, and rotate then goes
 * through concat.
 */
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

#include <algorithm>
#include <cmath>

namespace platform {

// --- Rectangle ---

bool Rectangle::containsRect(const Rectangle& r) const {
    // Shared edges count as inside, so a rectangle contains itself.
    return r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom();
}

bool Rectangle::intersects(const Rectangle& r) const {
    return r.x < right() && x < r.right() && r.y < bottom() && y < r.bottom();
}

Rectangle Rectangle::intersection(const Rectangle& r) const {
    double x0 = std::max(x, r.x), y0 = std::max(y, r.y);
    double x1 = std::min(right(), r.right()), y1 = std::min(bottom(), r.bottom());
    // (0,0,10,10) and (6,4,10,10) give (6,4,4,6); touching edges make x1 equal x0 and return the
    // empty rectangle.
    if (x1 <= x0 || y1 <= y0) return Rectangle();
    return Rectangle(x0, y0, x1 - x0, y1 - y0);
}

Rectangle Rectangle::unite(const Rectangle& r) const {
    // Without these checks an all-zero rectangle would stretch the result to the origin.
    if (isEmpty()) return r;
    if (r.isEmpty()) return *this;
    double x0 = std::min(x, r.x), y0 = std::min(y, r.y);
    double x1 = std::max(right(), r.right()), y1 = std::max(bottom(), r.bottom());
    return Rectangle(x0, y0, x1 - x0, y1 - y0);
}

// --- Matrix ---

namespace {
// Exact values at quarter turns, so rotated sprites land on whole pixels.
void sinCos(double angle, double& s, double& c) {
    const double quarter = angle / (M_PI / 2);
    const double r = std::round(quarter);
    if (std::fabs(quarter - r) < 1e-12) {
        // Adding 4 keeps negative turns in 0..3: -1 becomes 3, giving sine -1 and cosine 0.
        switch (((static_cast<long long>(r) % 4) + 4) % 4) {
        case 0: s = 0; c = 1; return;
        case 1: s = 1; c = 0; return;
        case 2: s = 0; c = -1; return;
        default: s = -1; c = 0; return;
        }
    }
    s = std::sin(angle);
    c = std::cos(angle);
}
} // namespace

void Matrix::scale(double sx, double sy) {
    a *= sx;
    b *= sy;
    c *= sx;
    d *= sy;
    tx *= sx;
    ty *= sy;
}

void Matrix::rotate(double angle) {
    double s, co;
    sinCos(angle, s, co);
    Matrix r(co, s, -s, co, 0, 0);
    concat(r);
}

void Matrix::concat(const Matrix& m) {
    // All six results are computed before setTo stores them, since each needs the old values; this
    // also lets m be this same matrix.
    const double na = a * m.a + b * m.c;
    const double nb = a * m.b + b * m.d;
    const double nc = c * m.a + d * m.c;
    const double nd = c * m.b + d * m.d;
    const double ntx = tx * m.a + ty * m.c + m.tx;
    const double nty = tx * m.b + ty * m.d + m.ty;
    setTo(na, nb, nc, nd, ntx, nty);
}

void Matrix::invert() {
    const double det = a * d - b * c;
    if (det == 0) {
        setTo(1, 0, 0, 1, -tx, -ty);
        return;
    }
    const double na = d / det, nb = -b / det, nc = -c / det, nd = a / det;
    // The old translation goes through the inverted linear part and is negated: scale 2 with tx 10
    // gives 0.5 and -5, so 3 maps to 16 and back to 3.
    const double ntx = -(na * tx + nc * ty);
    const double nty = -(nb * tx + nd * ty);
    setTo(na, nb, nc, nd, ntx, nty);
}

void Matrix::createBox(double scaleX, double scaleY, double rotation, double ntx, double nty) {
    double s, co;
    sinCos(rotation, s, co);
    setTo(co * scaleX, s * scaleX, -s * scaleY, co * scaleY, ntx, nty);
}

void Matrix::createGradientBox(double width, double height, double rotation, double ntx, double nty) {
    double s, co;
    sinCos(rotation, s, co);
    // 1638.4 is the full gradient span, so x = 819.2 at width 200 and no rotation lands 100 right
    // of the centre. Unlike createBox, b takes the height factor and c the width factor, because
    // the stretch follows the turn.
    const double sx = width / 1638.4, sy = height / 1638.4;
    setTo(co * sx, s * sy, -s * sx, co * sy, ntx + width / 2, nty + height / 2);
}

Rectangle Matrix::transformRect(const Rectangle& r) const {
    // All four corners are needed, as a rotation can make any of them the extreme: a 10 by 10
    // square at the origin turned 45 degrees spans x from about -7.07 to 7.07.
    const Point p[4] = {transformPoint({r.x, r.y}), transformPoint({r.right(), r.y}),
                        transformPoint({r.right(), r.bottom()}), transformPoint({r.x, r.bottom()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
    return Rectangle(x0, y0, x1 - x0, y1 - y0);
}

// --- ColorTransform ---

void ColorTransform::concat(const ColorTransform& s) {
    // Doubling plus 10, followed by halving plus 5, gives multiplier 1 and offset 10 * 0.5 + 5 =
    // 10. Offsets go first so that passing this same object still reads the old multipliers.
    redOffset = redOffset * s.redMultiplier + s.redOffset;
    greenOffset = greenOffset * s.greenMultiplier + s.greenOffset;
    blueOffset = blueOffset * s.blueMultiplier + s.blueOffset;
    alphaOffset = alphaOffset * s.alphaMultiplier + s.alphaOffset;
    redMultiplier *= s.redMultiplier;
    greenMultiplier *= s.greenMultiplier;
    blueMultiplier *= s.blueMultiplier;
    alphaMultiplier *= s.alphaMultiplier;
}

uint32_t ColorTransform::color() const {
    auto ch = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 255.0)); };
    return (ch(redOffset) << 16) | (ch(greenOffset) << 8) | ch(blueOffset);
}

void ColorTransform::setColor(uint32_t rgb) {
    // Zero multipliers make apply ignore the source colour; the alpha multiplier and offset stay
    // as they were.
    redMultiplier = greenMultiplier = blueMultiplier = 0;
    redOffset = (rgb >> 16) & 0xFF;
    greenOffset = (rgb >> 8) & 0xFF;
    blueOffset = rgb & 0xFF;
}

uint32_t ColorTransform::apply(uint32_t argb) const {
    auto ch = [](double v) -> uint32_t {
        // Written as a negation so NaN also yields 0 and never reaches the integer cast.
        if (!(v > 0)) return 0;
        if (v >= 255) return 255;
        return static_cast<uint32_t>(v);
    };
    const uint32_t a = ch(((argb >> 24) & 0xFF) * alphaMultiplier + alphaOffset);
    const uint32_t r = ch(((argb >> 16) & 0xFF) * redMultiplier + redOffset);
    const uint32_t g = ch(((argb >> 8) & 0xFF) * greenMultiplier + greenOffset);
    const uint32_t b = ch((argb & 0xFF) * blueMultiplier + blueOffset);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace platform
