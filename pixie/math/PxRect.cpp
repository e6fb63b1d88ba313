/*
 * Does the geometry of pooled rectangles and moves them in and out of their shared pool. Most
 * operations check their argument, read what they need from it, release it if it is weak, and then
 * write the result through set. A released rectangle can be handed out again with other numbers,
 * so its fields must be read before putWeak. Calls that return self() can be chained, while
 * intersection and getRotatedBounds write to a target and leave this rectangle alone unless it is
 * that target.
 */
#include "pixie/math/PxRect.h"

#include "pixie/math/PxDebugText.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Num.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
// Goes through the runtime's integer conversion and back, so floor, ceil and round store whole
// numbers within what that conversion yields.
double intOf(double v) { return static_cast<double>(rt::toInt(v)); }

// Arguments are never null from engine code; from a script it is an error
// the script sees, not a crash.
template <class T>
const rt::Ref<T>& need(const rt::Ref<T>& r) {
    if (!r) throw rt::Error("Null argument");
    return r;
}
} // namespace

PX_POOL_REGISTER(PxRect, "pixie.util.PxPool_pixie_math_PxRect")

rt::Ref<PxPool<PxRect>>& PxRect::_pool() { return pxSharedPool<PxRect>(); }

PxRect::RectRef PxRect::get(double x, double y, double width, double height) {
    RectRef r = pxTakeShared<PxRect>();
    // put leaves the old numbers in place, so all four fields are written here. _inPool must be
    // cleared too, or the owner's later put would return early and the rectangle would never go
    // back.
    r->set(x, y, width, height);
    r->_inPool = false;
    return r;
}

PxRect::RectRef PxRect::weak(double x, double y, double width, double height) {
    RectRef r = get(x, y, width, height);
    // Set after get, which returns an owned rectangle because put cleared the flag on the way in.
    r->_weak = true;
    return r;
}

void PxRect::put() {
    // Without this test a second put would add the same rectangle to the pool twice, and two later
    // callers could share one object.
    if (_inPool) return;
    _weak = false;
    _inPool = true;
    _pool()->putUnsafe(self());
}

PxRect::RectRef PxRect::setSize(double w, double h) {
    width = w;
    height = h;
    return self();
}
PxRect::RectRef PxRect::setPosition(double nx, double ny) {
    x = nx;
    y = ny;
    return self();
}
PxRect::RectRef PxRect::set(double nx, double ny, double w, double h) {
    x = nx;
    y = ny;
    width = w;
    height = h;
    return self();
}
PxRect::RectRef PxRect::copyFrom(RectArg rect) {
    need(rect);
    set(rect->x, rect->y, rect->width, rect->height);
    rect->putWeak();
    return self();
}
PxRect::RectRef PxRect::copyTo(RectArg rect) const {
    need(rect);
    rect->set(x, y, width, height);
    rect->putWeak();
    return rect;
}
PxRect::RectRef PxRect::copyFromFlash(const platform::Rectangle& rect) {
    return set(rect.x, rect.y, rect.width, rect.height);
}
platform::Rectangle PxRect::copyToFlash() const { return platform::Rectangle(x, y, width, height); }
platform::Rectangle& PxRect::copyToFlash(platform::Rectangle& rect) const {
    rect.setTo(x, y, width, height);
    return rect;
}

bool PxRect::overlaps(RectArg rect) const {
    need(rect);
    // The comparison is finished before the release. Spans 0 to 10 and 10 to 20 fail at 10 < 10,
    // so touching edges give false.
    bool result = x < rect->get_right() && rect->x < get_right() && y < rect->get_bottom() && rect->y < get_bottom();
    rect->putWeak();
    return result;
}
bool PxRect::containsPoint(PointArg point) const {
    need(point);
    double px = point->x(), py = point->y();
    point->putWeak();
    // With a negative width or height no point passes both tests of that axis, so the result is
    // false.
    return px >= x && px <= x + width && py >= y && py <= y + height;
}
PxRect::RectRef PxRect::union_(RectArg rect) {
    need(rect);
    // All four edges are taken before set, since get_right and get_bottom depend on the x and y it
    // overwrites. An empty rectangle still counts: joining (5, 5, 10, 10) with (0, 0, 0, 0) gives
    // (0, 0, 15, 15).
    double minX = std::min(x, rect->x), minY = std::min(y, rect->y);
    double maxX = std::max(get_right(), rect->get_right()), maxY = std::max(get_bottom(), rect->get_bottom());
    rect->putWeak();
    return set(minX, minY, maxX - minX, maxY - minY);
}
PxRect::RectRef PxRect::unionWithPoint(PointArg point) {
    need(point);
    double px = point->x(), py = point->y();
    point->putWeak();
    // Grows only as far as needed: (0, 0, 10, 10) with the point (15, -5) becomes (0, -5, 15, 15).
    double minX = std::min(x, px), minY = std::min(y, py);
    double maxX = std::max(get_right(), px), maxY = std::max(get_bottom(), py);
    return set(minX, minY, maxX - minX, maxY - minY);
}
PxRect::RectRef PxRect::fromTwoPoints(PointArg point1, PointArg point2) {
    need(point1); need(point2);
    // The points may come in either order, as the smaller and larger coordinates are sorted out
    // per axis: (8, 2) and (3, 9) give (3, 2, 5, 7).
    double minX = std::min(point1->x(), point2->x()), minY = std::min(point1->y(), point2->y());
    double maxX = std::max(point1->x(), point2->x()), maxY = std::max(point1->y(), point2->y());
    point1->putWeak();
    point2->putWeak();
    return set(minX, minY, maxX - minX, maxY - minY);
}
PxRect::RectRef PxRect::offset(double dx, double dy) {
    x += dx;
    y += dy;
    return self();
}
PxRect::RectRef PxRect::floor() {
    // Each field is rounded by itself, so the right edge is not the floor of the old one: x 1.6
    // and width 2.6 end at 4.2 before and at 1 + 2 = 3 after.
    return set(intOf(std::floor(x)), intOf(std::floor(y)), intOf(std::floor(width)), intOf(std::floor(height)));
}
PxRect::RectRef PxRect::ceil() {
    return set(intOf(std::ceil(x)), intOf(std::ceil(y)), intOf(std::ceil(width)), intOf(std::ceil(height)));
}
PxRect::RectRef PxRect::round() {
    // Adding 0.5 and flooring sends halves upwards, also below zero: -2.5 becomes -2, where
    // std::round would give -3.
    return set(intOf(std::floor(x + 0.5)), intOf(std::floor(y + 0.5)), intOf(std::floor(width + 0.5)),
               intOf(std::floor(height + 0.5)));
}

PxRect::RectRef PxRect::intersection(RectArg rect, RectArg result) const {
    need(rect);
    // Without a result the caller receives an owned rectangle from the pool and has to put it
    // back, even when nothing overlaps.
    RectRef target = result ? result : get();
    double left = std::max(rect->x, x);
    double right = std::min(rect->get_right(), get_right());
    if (left >= right) {
        rect->putWeak();
        return target;
    }
    double top = std::max(rect->y, y);
    double bottom = std::min(rect->get_bottom(), get_bottom());
    if (top >= bottom) {
        rect->putWeak();
        return target;
    }
    rect->putWeak();
    // (0, 0, 10, 10) with (6, 4, 10, 10) has edges 6 to 10 and 4 to 10, so the target becomes (6,
    // 4, 4, 6).
    return target->set(left, top, right - left, bottom - top);
}

PxRect::RectRef PxRect::getRotatedBounds(double degrees, PointArg origin, RectArg newRect) const {
    // The default pivot is weak, so the putWeak at either exit covers it as well as a weak origin
    // from the caller.
    rt::Ref<PxBasePoint> pivot = origin ? origin : PxBasePoint::weak(0, 0);
    RectRef target = newRect ? newRect : get();
    // fmod keeps the sign, so -450 becomes -90 and then 270 below. Whole turns leave early with
    // the exact fields, free of rounding from sine and cosine.
    double deg = std::fmod(degrees, 360.0);
    if (deg == 0) {
        pivot->putWeak();
        return target->set(x, y, width, height);
    }
    if (deg < 0) deg += 360;
    double rad = deg * kPi / 180;
    double cos = std::cos(rad), sin = std::sin(rad);
    double ox = pivot->x(), oy = pivot->y();
    // The edges measured from the pivot, which is the centre of the turn; the pivot is added back
    // when the target is set.
    double left = -ox, right = width - ox, top = -oy, bottom = height - oy;
    double bx, by;
    // The signs of sine and cosine decide which corner ends up leftmost and which topmost, so each
    // quarter turn picks its own pair. For a 10 by 4 rectangle turned 90 degrees about its corner,
    // bx is -4 and by is 0, and the box is 4 wide and 10 high, up to rounding.
    if (deg < 90) {
        bx = left * cos - bottom * sin;
        by = left * sin + top * cos;
    } else if (deg < 180) {
        bx = right * cos - bottom * sin;
        by = left * sin + bottom * cos;
    } else if (deg < 270) {
        bx = right * cos - top * sin;
        by = right * sin + bottom * cos;
    } else {
        bx = left * cos - top * sin;
        by = right * sin + top * cos;
    }
    // The target may be this rectangle: read everything before writing.
    const double newWidth = std::abs(height * sin) + std::abs(width * cos);
    const double newHeight = std::abs(width * sin) + std::abs(height * cos);
    target->set(x + ox + bx, y + oy + by, newWidth, newHeight);
    pivot->putWeak();
    return target;
}

bool PxRect::equals(RectArg rect) const {
    need(rect);
    // The tolerance is absolute and applies to each field, so 1 and 1.00000005 match. A NaN field
    // makes the result false, even against the same rectangle.
    bool result = std::abs(x - rect->x) <= 1e-7 && std::abs(y - rect->y) <= 1e-7 &&
                  std::abs(width - rect->width) <= 1e-7 && std::abs(height - rect->height) <= 1e-7;
    rect->putWeak();
    return result;
}

std::string PxRect::toString() const { return pxDebugText({{"x", x}, {"y", y}, {"w", width}, {"h", height}}); }

double PxRect::set_left(double value) {
    // The width must change before x does, because the difference needs the old x. The right edge
    // stays put: x 10 and width 20 with a new left of 15 give width 15, still ending at 30. A left
    // beyond the right edge gives a negative width.
    width -= value - x;
    x = value;
    return value;
}
double PxRect::set_right(double value) {
    // Moves only the right edge; x stays, and a value below x gives a negative width.
    width = value - x;
    return value;
}
double PxRect::set_top(double value) {
    // Same order as set_left: the height is corrected with the old y, which keeps the bottom edge
    // in place.
    height -= value - y;
    y = value;
    return value;
}
double PxRect::set_bottom(double value) {
    height = value - y;
    return value;
}

PX_REGISTER(PxRect, "pixie.math.PxRect") {
    using R = PxRect;
    const rt::Dynamic d0(0), dNull;
    r.implements<IPxPooled>();
    r.field("x", &R::x);
    r.field("y", &R::y);
    r.field("width", &R::width);
    r.field("height", &R::height);
    r.field("_weak", &R::_weak);
    r.field("_inPool", &R::_inPool);
    r.method("put", &R::put);
    r.method("putWeak", &R::putWeak);
    r.method("setSize", &R::setSize);
    r.method("setPosition", &R::setPosition);
    r.method("set", &R::set, {d0, d0, d0, d0});
    r.method("copyFrom", &R::copyFrom);
    r.method("copyTo", &R::copyTo);
    r.method("overlaps", &R::overlaps);
    r.method("containsPoint", &R::containsPoint);
    // union is a C++ keyword, so the method has an underscore here and its plain name for scripts.
    r.method("union", &R::union_);
    r.method("floor", &R::floor);
    r.method("ceil", &R::ceil);
    r.method("round", &R::round);
    r.method("fromTwoPoints", &R::fromTwoPoints);
    r.method("unionWithPoint", &R::unionWithPoint);
    r.method("offset", &R::offset);
    r.method("getRotatedBounds", &R::getRotatedBounds, {dNull, dNull});
    r.method("destroy", &R::destroy);
    r.method("equals", &R::equals);
    r.method("intersection", &R::intersection, {dNull});
    r.method("toString", &R::toString);
    r.property("left", &R::get_left, &R::set_left);
    r.property("right", &R::get_right, &R::set_right);
    r.property("top", &R::get_top, &R::set_top);
    r.property("bottom", &R::get_bottom, &R::set_bottom);
    r.property("isEmpty", &R::get_isEmpty);
    r.staticField("_pool", &R::_pool());
    r.staticProperty("pool", &R::get_pool);
    r.staticMethod("get", &R::get, {d0, d0, d0, d0});
    r.staticMethod("weak", &R::weak, {d0, d0, d0, d0});
    r.constructor<double, double, double, double>({d0, d0, d0, d0});
}
