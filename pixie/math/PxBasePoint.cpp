/*
 * Implements a pooled 2D point that also serves as a vector, with arithmetic, rotation,
 * projection, line crossing and bouncing. Points leave the pool through get or weak and return
 * through put, with two flags recording whether a point is weak and whether it is pooled. Many
 * operations release a weak argument once they have read it, so a temporary can be passed inline,
 * while the methods whose names end in Weak leave that to their caller. Operations that change the
 * point return it for chaining. Some of the geometry works in scratch points used by several
 * methods, so a scratch value must be used up before another such method runs.
 */
#include "pixie/math/PxBasePoint.h"

#include "pixie/math/PxDebugText.h"
#include "pixie/math/PxRect.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "runtime/Num.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {
// kEps bounds single coordinates, while kEps2 bounds products of two coordinates, such as dot
// products, cross products and squared lengths.
constexpr double kEps = PxBasePoint::EPSILON;
constexpr double kEps2 = PxBasePoint::EPSILON_SQUARED;
constexpr double kPi = std::numbers::pi;
constexpr double kToDeg = 180 / kPi;
constexpr double kToRad = kPi / 180;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double intOf(double v) { return static_cast<double>(rt::toInt(v)); }

// Lines along p and v cross at no single point: they are parallel, or one
// of the directions is zero.
bool noCrossing(const PxBasePoint& p, const PxBasePoint& v) {
    // The cross product vanishes for parallel directions: (2, 4) and (1, 2) give 2 * 2 - 4 * 1 =
    // 0. The limit is absolute, so the lengths count as well as the angle. ratioWeak divides by
    // this same product, apart from its sign, and relies on this test to keep it away from zero.
    return std::abs(p.x() * v.y() - p.y() * v.x()) < kEps2 || p.get_lengthSquared() < kEps2 ||
           v.get_lengthSquared() < kEps2;
}
} // namespace

PX_POOL_REGISTER(PxBasePoint, "pixie.util.PxPool_pixie_math_PxBasePoint")

// --- taking and giving back ------------------------------------------------

rt::Ref<PxPool<PxBasePoint>>& PxBasePoint::pool() { return pxSharedPool<PxBasePoint>(); }

// _weak is not reset here because put clears it before a point enters the pool. Clearing _inPool
// is what allows the next put to take effect.
PxBasePoint::PointRef PxBasePoint::get(double x, double y) {
    PointRef p = pxTakeShared<PxBasePoint>();
    p->setBoth(x, y);
    p->_inPool = false;
    return p;
}

// Meant to be handed straight to an operation that calls putWeak; after that the point may already
// belong to someone else.
PxBasePoint::PointRef PxBasePoint::weak(double x, double y) {
    PointRef p = get(x, y);
    p->_weak = true;
    return p;
}

void PxBasePoint::put() {
    // Makes a second put do nothing. Without it one point could sit in the pool twice and be
    // handed to two takers at once.
    if (_inPool) return;
    // The next taker must not receive a point that is still marked weak, since the first operation
    // to read it would give it back.
    _weak = false;
    _inPool = true;
    pool()->putUnsafe(self());
}

double PxBasePoint::set_x(double value) { return xy_[0] = value; }
double PxBasePoint::set_y(double value) { return xy_[1] = value; }

PxBasePoint::PointRef PxBasePoint::setBoth(double x, double y) {
    set_x(x);
    set_y(y);
    return self();
}

bool PxBasePoint::equals(PointArg point) {
    if (!point) throw rt::Error("Null point argument");
    // Each axis is compared on its own and a difference of exactly kEps still counts as equal. The
    // answer is stored first because the point may be reused after putWeak.
    bool result = std::abs(x() - point->x()) <= kEps && std::abs(y() - point->y()) <= kEps;
    point->putWeak();
    return result;
}

std::string PxBasePoint::toString() const { return pxDebugText({{"x", x()}, {"y", y()}}); }

namespace {
// Never freed, like the pool; a null written by name is replaced.
rt::Ref<PxBasePoint>& scratchSlot(rt::Ref<PxBasePoint>*& slot) {
    // The slot is a plain pointer that starts as null, so the scratch point is made on first use,
    // whatever the order of static initialisation, and no destructor takes it away at exit.
    if (!slot) slot = new rt::Ref<PxBasePoint>();
    if (!*slot) *slot = rt::make<PxBasePoint>();
    return *slot;
}
rt::Ref<PxBasePoint>* s_point1 = nullptr;
rt::Ref<PxBasePoint>* s_point2 = nullptr;
rt::Ref<PxBasePoint>* s_point3 = nullptr;
} // namespace

rt::Ref<PxBasePoint>& PxBasePoint::_point1() { return scratchSlot(s_point1); }
rt::Ref<PxBasePoint>& PxBasePoint::_point2() { return scratchSlot(s_point2); }
rt::Ref<PxBasePoint>& PxBasePoint::_point3() { return scratchSlot(s_point3); }

// --- operators ---------------------------------------------------------------

PxBasePoint::PointRef PxBasePoint::plusOp(PointArg a, PointArg b) {
    // The result is taken before the operands are released, so the pool cannot hand out an operand
    // as the result. Adding a weak point to itself is fine too, because put ignores a point that
    // is already pooled. The operators below follow the same order.
    PointRef r = get(a->x() + b->x(), a->y() + b->y());
    a->putWeak();
    b->putWeak();
    return r;
}
PxBasePoint::PointRef PxBasePoint::minusOp(PointArg a, PointArg b) {
    PointRef r = get(a->x() - b->x(), a->y() - b->y());
    a->putWeak();
    b->putWeak();
    return r;
}
PxBasePoint::PointRef PxBasePoint::scaleOp(PointArg a, double k) {
    PointRef r = get(a->x() * k, a->y() * k);
    a->putWeak();
    return r;
}
PxBasePoint::PointRef PxBasePoint::divideOp(PointArg a, double k) {
    // A k of 0 is not refused: the coordinates become infinite or NaN, which isValid reports.
    PointRef r = get(a->x() / k, a->y() / k);
    a->putWeak();
    return r;
}
PxBasePoint::PointRef PxBasePoint::plusFlashOp(PointArg a, const platform::Point& b) {
    PointRef r = get(a->x() + b.x, a->y() + b.y);
    a->putWeak();
    return r;
}
PxBasePoint::PointRef PxBasePoint::minusFlashOp(PointArg a, const platform::Point& b) {
    PointRef r = get(a->x() - b.x, a->y() - b.y);
    a->putWeak();
    return r;
}
PxBasePoint::PointRef PxBasePoint::minusFlashOp2(const platform::Point& a, PointArg b) {
    PointRef r = get(a.x - b->x(), a.y - b->y());
    b->putWeak();
    return r;
}
// Changes a itself and returns it, unlike the operators above, which build a new point. As a is
// the result, it is not released.
PxBasePoint::PointRef PxBasePoint::plusEqualFlashOp(PointArg a, const platform::Point& b) {
    return a->set(a->x() + b.x, a->y() + b.y);
}
PxBasePoint::PointRef PxBasePoint::minusEqualFlashOp(PointArg a, const platform::Point& b) {
    return a->set(a->x() - b.x, a->y() - b.y);
}

// --- setting, arithmetic and copies -------------------------------------------

PxBasePoint::PointRef PxBasePoint::set(double newX, double newY) {
    set_x(newX);
    set_y(newY);
    return self();
}
PxBasePoint::PointRef PxBasePoint::add(double a, double b) { return set(x() + a, y() + b); }
PxBasePoint::PointRef PxBasePoint::addPoint(PointArg q) {
    // Both sums are finished before q is released and before this point changes, so adding a point
    // to itself doubles it.
    double nx = x() + q->x(), ny = y() + q->y();
    q->putWeak();
    return set(nx, ny);
}
PxBasePoint::PointRef PxBasePoint::subtract(double a, double b) { return set(x() - a, y() - b); }
PxBasePoint::PointRef PxBasePoint::subtractPoint(PointArg q) {
    double nx = x() - q->x(), ny = y() - q->y();
    q->putWeak();
    return set(nx, ny);
}
PxBasePoint::PointRef PxBasePoint::scale(double kx, double ky) {
    set_x(x() * kx);
    set_y(y() * ky);
    return self();
}
PxBasePoint::PointRef PxBasePoint::scalePoint(PointArg q) {
    double kx = q->x(), ky = q->y();
    q->putWeak();
    return scale(kx, ky);
}
PxBasePoint::PointRef PxBasePoint::scaleNew(double k) { return copyTo()->scale(k); }
PxBasePoint::PointRef PxBasePoint::addNew(PointArg q) {
    PointRef r = get(x() + q->x(), y() + q->y());
    q->putWeak();
    return r;
}
PxBasePoint::PointRef PxBasePoint::subtractNew(PointArg q) {
    PointRef r = get(x() - q->x(), y() - q->y());
    q->putWeak();
    return r;
}
PxBasePoint::PointRef PxBasePoint::copyFrom(PointArg q) {
    double nx = q->x(), ny = q->y();
    q->putWeak();
    return set(nx, ny);
}
PxBasePoint::PointRef PxBasePoint::copyFromFlash(const platform::Point& q) { return setBoth(q.x, q.y); }
// A given q is the destination: it is overwritten and returned, not released. Without one, a
// pooled point is taken and the caller has to put it back.
PxBasePoint::PointRef PxBasePoint::copyTo(PointArg q) {
    PointRef target = q ? q : get();
    target->set(x(), y());
    return target;
}
platform::Point PxBasePoint::copyToFlash() const { return platform::Point(x(), y()); }
platform::Point& PxBasePoint::copyToFlash(platform::Point& target) const {
    target.x = x();
    target.y = y();
    return target;
}
platform::Point& PxBasePoint::addToFlash(platform::Point& target) const {
    target.x += x();
    target.y += y();
    return target;
}
platform::Point& PxBasePoint::subtractFromFlash(platform::Point& target) const {
    target.x -= x();
    target.y -= y();
    return target;
}

// --- rounding and containment ------------------------------------------------

PxBasePoint::PointRef PxBasePoint::floor() { return set(intOf(std::floor(x())), intOf(std::floor(y()))); }
PxBasePoint::PointRef PxBasePoint::ceil() { return set(intOf(std::ceil(x())), intOf(std::ceil(y()))); }
PxBasePoint::PointRef PxBasePoint::round() {
    return set(intOf(std::floor(x() + 0.5)), intOf(std::floor(y() + 0.5)));
}
// All four edges count as inside, so a box from 0 with width 10 accepts both 0 and 10, and a point
// on the border of two touching boxes is in both. A negative width or height matches nothing.
bool PxBasePoint::inCoords(double left, double top, double width, double height) const {
    return x() >= left && x() <= left + width && y() >= top && y() <= top + height;
}
bool PxBasePoint::inRect(const rt::Ref<PxRect>& rect) const {
    return inCoords(rect->x, rect->y, rect->width, rect->height);
}

// --- rotation and transformation ---------------------------------------------

PxBasePoint::PointRef PxBasePoint::rotateByRadians(double r) {
    double s = std::sin(r), c = std::cos(r);
    // Both old coordinates are kept because set_x overwrites x before the new y is computed from
    // it. A quarter turn takes (1, 0) to about (0, 1).
    double ox = x(), oy = y();
    set_x(ox * c - oy * s);
    set_y(ox * s + oy * c);
    return self();
}
PxBasePoint::PointRef PxBasePoint::rotateByDegrees(double d) { return rotateByRadians(d * kToRad); }
// Takes a ready sine and cosine, so a caller turning many points by one angle computes them once.
// The squares of the two must add up to 1, or the point is scaled as well.
PxBasePoint::PointRef PxBasePoint::rotateWithTrig(double sin, double cos) {
    double ox = x(), oy = y();
    set_x(ox * cos - oy * sin);
    set_y(oy * cos + ox * sin);
    return self();
}
// Turns the point about the pivot by r itself (the vector pivot -> point is
// rotated and its length kept).
PxBasePoint::PointRef PxBasePoint::pivotRadians(PointArg pivot, double r) {
    // Holds the offset from the pivot while it is turned. Turning (3, 2) about (1, 2) by a quarter
    // turn makes the offset (2, 0) into about (0, 2), which lands on (1, 4).
    PxBasePoint& v = scratch1();
    double px = pivot->x(), py = pivot->y();
    v.set(x() - px, y() - py);
    v.set_radians(v.get_radians() + r);
    set_x(px + v.x());
    set_y(py + v.y());
    pivot->putWeak();
    return self();
}
PxBasePoint::PointRef PxBasePoint::pivotDegrees(PointArg pivot, double d) { return pivotRadians(pivot, d * kToRad); }
PxBasePoint::PointRef PxBasePoint::transform(const platform::Matrix& m) {
    // The translation is added after the linear part, so this suits positions rather than pure
    // directions. With a = d = 2, b = c = 0, tx = 5 and ty = 0, (1, 1) becomes (7, 2).
    double ox = x(), oy = y();
    set_x(ox * m.a + oy * m.c + m.tx);
    set_y(ox * m.b + oy * m.d + m.ty);
    return self();
}

// --- angles and distances ----------------------------------------------------

double PxBasePoint::radiansTo(PointArg q) const { return std::atan2(q->y() - y(), q->x() - x()); }
// The reverse of radiansTo, looking from q towards this point, so for distinct points the two
// differ by half a turn.
double PxBasePoint::radiansFrom(PointArg q) const { return std::atan2(y() - q->y(), x() - q->x()); }
double PxBasePoint::degreesTo(PointArg q) const { return radiansTo(q) * kToDeg; }
double PxBasePoint::degreesFrom(PointArg q) const { return radiansFrom(q) * kToDeg; }

// Treats both points as positions and gives the direction from this one to q in degrees, with 0
// pointing up and 90 to the right. It is an approximation, so it differs slightly from degreesTo
// even after allowing for the other zero direction.
double PxBasePoint::angleBetween(PointArg q) const {
    double dx = q->x() - x(), dy = q->y() - y();
    double angle = 0;
    // Equal points would divide 0 by 0 below, so they skip the work and give 0.
    if (dx != 0 || dy != 0) {
        double c1 = kPi * 0.25, c2 = 3 * c1, ay = std::abs(dy);
        // A ratio stands in for the arctangent: right on the axes and diagonals, a few degrees off
        // in between. For dx = 2 and dy = 1 it gives 45 - 45 / 3 = 30 degrees, where atan2 gives
        // about 26.6.
        if (dx >= 0) angle = c1 - c1 * ((dx - ay) / (dx + ay));
        else angle = c2 - c1 * ((dx + ay) / (ay - dx));
        if (dy < 0) angle = -angle;
        angle = angle * kToDeg; // the constant 180 / pi, as every degrees conversion here
        // Moves the zero direction from right to up while staying within half a turn either way:
        // right becomes 90, down 180 and up 0, while left, at 180, becomes 180 - 270 = -90.
        if (angle > 90) angle -= 270;
        else angle += 90;
    }
    q->putWeak();
    return angle;
}
// Treats both points as vectors from the origin, unlike angleBetween. The result lies between 0
// and pi and has no sign, so swapping the points changes nothing. A vector of length 0 gives NaN.
double PxBasePoint::radiansBetween(PointArg q) const {
    double r = std::acos((x() * q->x() + y() * q->y()) / (q->get_length() * get_length()));
    q->putWeak();
    return r;
}
double PxBasePoint::degreesBetween(PointArg q) const { return radiansBetween(q) * kToDeg; }
double PxBasePoint::distanceTo(PointArg q) const {
    double dx = q->x() - x(), dy = q->y() - y();
    q->putWeak();
    return std::sqrt(dx * dx + dy * dy);
}
// Spares the square root, which is enough for comparing distances as long as the other side is
// squared too.
double PxBasePoint::distSquared(PointArg q) const {
    double dx = q->x() - x(), dy = q->y() - y();
    q->putWeak();
    return dx * dx + dy * dy;
}

// --- products and tests --------------------------------------------------------

double PxBasePoint::dotProduct(PointArg q) const {
    double r = dotProductWeak(q);
    q->putWeak();
    return r;
}
// Leaves q alone so that a caller can go on using a weak point; dotProduct adds the release.
double PxBasePoint::dotProductWeak(PointArg q) const { return x() * q->x() + y() * q->y(); }
double PxBasePoint::dotProdWithNormalizing(PointArg q) const {
    // q is copied because normalize works in place and must not change the argument. The result is
    // the signed length of this point along q: (3, 4) against (10, 0) gives 3.
    PxBasePoint& n = scratch1();
    n.set(q->x(), q->y());
    n.normalize();
    q->putWeak();
    return x() * n.x() + y() * n.y();
}
double PxBasePoint::crossProductLength(PointArg q) const {
    double r = crossProductLengthWeak(q);
    q->putWeak();
    return r;
}
// The result carries a sign, whatever the name suggests: (1, 0) with (0, 1) gives 1 and the
// reverse order gives -1. perpProductWeak is its negative.
double PxBasePoint::crossProductLengthWeak(PointArg q) const { return x() * q->y() - y() * q->x(); }
double PxBasePoint::perpProduct(PointArg q) const {
    double r = perpProductWeak(q);
    q->putWeak();
    return r;
}
double PxBasePoint::perpProductWeak(PointArg q) const { return y() * q->x() - x() * q->y(); }
bool PxBasePoint::isPerpendicular(PointArg q) const {
    // The product is not divided by the lengths, so the test is stricter for long vectors, and a
    // zero vector passes it. isParallelWeak behaves the same way.
    bool r = std::abs(x() * q->x() + y() * q->y()) < kEps2;
    q->putWeak();
    return r;
}
bool PxBasePoint::isParallel(PointArg q) const {
    bool r = isParallelWeak(q);
    q->putWeak();
    return r;
}
bool PxBasePoint::isParallelWeak(PointArg q) const { return std::abs(x() * q->y() - y() * q->x()) < kEps2; }
bool PxBasePoint::isZero() const { return std::abs(x()) < kEps && std::abs(y()) < kEps; }
// Compares the squared length with 1, which needs no square root.
bool PxBasePoint::isNormalized() const { return std::abs(x() * x() + y() * y() - 1) < kEps2; }
bool PxBasePoint::isValid() const { return std::isfinite(x()) && std::isfinite(y()); }

// --- length and direction --------------------------------------------------------

PxBasePoint::PointRef PxBasePoint::zero() {
    set_y(0);
    set_x(0);
    return self();
}
PxBasePoint::PointRef PxBasePoint::normalize() {
    // A zero vector has no direction and would divide by zero, so it stays as it is. Otherwise (3,
    // 4) becomes (0.6, 0.8).
    if (isZero()) return self();
    return scale(1 / get_length());
}
PxBasePoint::PointRef PxBasePoint::truncate(double max) {
    double len = get_length();
    // The explicit test makes a NaN limit come through as NaN whatever the argument order of
    // std::min. With a limit of 2, (3, 4) has its length cut from 5 to 2 and becomes about (1.2,
    // 1.6); a limit of 10 leaves the length at 5.
    double l = std::isnan(max) ? max : std::min(max, len);
    if (!isZero()) {
        double a = std::atan2(y(), x());
        set(l * std::cos(a), l * std::sin(a));
    }
    return self();
}
PxBasePoint::PointRef PxBasePoint::setPolarRadians(double length, double r) {
    return set(length * std::cos(r), length * std::sin(r));
}
PxBasePoint::PointRef PxBasePoint::setPolarDegrees(double length, double d) { return setPolarRadians(length, d * kToRad); }
// With y growing downwards this is the side to the right of the direction of travel: (1, 0) gives
// (0, 1). leftNormal gives the opposite vector. A given result is filled and returned, otherwise
// the caller owns a pooled point.
PxBasePoint::PointRef PxBasePoint::rightNormal(PointArg result) const {
    double nx = -y(), ny = x();
    PointRef target = result ? result : get();
    return target->set(nx, ny);
}
PxBasePoint::PointRef PxBasePoint::leftNormal(PointArg result) const {
    double nx = y(), ny = -x();
    PointRef target = result ? result : get();
    return target->set(nx, ny);
}
PxBasePoint::PointRef PxBasePoint::negate() { return set(x() * -1, y() * -1); }
// The const_cast is needed only to call copyTo, which reads this point and fills a fresh one, so
// the negation never reaches this point.
PxBasePoint::PointRef PxBasePoint::negateNew() const { return const_cast<PxBasePoint*>(this)->copyTo()->negate(); }
PxBasePoint::PointRef PxBasePoint::projectTo(PointArg v, PointArg result) const {
    double vx = v->x(), vy = v->y();
    // Dividing by v's squared length lets v have any length but zero, which gives NaN. Projecting
    // (3, 4) onto (2, 0) gives s = 6 / 4 = 1.5 and the point (3, 0).
    double s = (x() * vx + y() * vy) / (vx * vx + vy * vy);
    PointRef target = result ? result : get();
    target->set(s * vx, s * vy);
    v->putWeak();
    return target;
}
PxBasePoint::PointRef PxBasePoint::projectToNormalized(PointArg v, PointArg result) const {
    PointRef target = projectToNormalizedWeak(v, result);
    v->putWeak();
    return target;
}
// Leaves out the division made by projectTo, so v must have length 1; a v of length 2 would give a
// result four times too large.
PxBasePoint::PointRef PxBasePoint::projectToNormalizedWeak(PointArg v, PointArg result) const {
    double vx = v->x(), vy = v->y();
    double s = x() * vx + y() * vy;
    PointRef target = result ? result : get();
    return target->set(s * vx, s * vy);
}

// --- lines ---------------------------------------------------------------------

double PxBasePoint::ratioWeak(PointArg a, PointArg b, PointArg v) const {
    // This point is the direction of a line through a, and v is the direction of a line through b.
    // The result is how many times this vector must be laid off from a to reach the crossing, or
    // NaN when there is no single one.
    if (noCrossing(*this, *v)) return kNaN;
    PxBasePoint& d = scratch1();
    d.set(b->x() - a->x(), b->y() - a->y());
    // Follows from a + t * this = b + s * v by taking the cross product with v, which removes s.
    // With a = (0, 0), this = (10, 0), b = (5, -5) and v = (0, 10), it is -50 / -100 = 0.5.
    return (v->x() * d.y() - v->y() * d.x()) / (v->x() * y() - v->y() * x());
}
double PxBasePoint::ratio(PointArg a, PointArg b, PointArg v) const {
    double t = ratioWeak(a, b, v);
    a->putWeak();
    b->putWeak();
    v->putWeak();
    return t;
}
PxBasePoint::PointRef PxBasePoint::findIntersection(PointArg a, PointArg b, PointArg v, PointArg result) const {
    double t = ratioWeak(a, b, v);
    PointRef target = result ? result : get();
    // NaN coordinates are the sign of no crossing, and a caller can test for them with isValid.
    if (std::isnan(t)) target->set(kNaN, kNaN);
    else target->set(a->x() + t * x(), a->y() + t * y());
    a->putWeak();
    b->putWeak();
    v->putWeak();
    return target;
}
PxBasePoint::PointRef PxBasePoint::findIntersectionInBounds(PointArg a, PointArg b, PointArg v,
                                                             PointArg result) const {
    PointRef target = result ? result : get();
    // Must be finished before d is set below, because ratioWeak uses the same scratch point; only
    // the number t1 is kept.
    double t1 = ratioWeak(a, b, v);
    // v's own parameter along its segment from b.
    double t2 = kNaN;
    if (!noCrossing(*this, *v)) {
        PxBasePoint& d = scratch1();
        d.set(a->x() - b->x(), a->y() - b->y());
        // The same derivation with the lines swapped: crossing with this vector removes t1. For
        // the lines in ratioWeak's example it gives 50 / 100 = 0.5.
        t2 = (x() * d.y() - y() * d.x()) / (x() * v->y() - y() * v->x());
    }
    // Each segment leaves out its start and includes its end, so where segments are chained end to
    // start a crossing at a joint counts for one of them, not both.
    bool inside = !std::isnan(t1) && !std::isnan(t2) && t1 > 0 && t1 <= 1 && t2 > 0 && t2 <= 1;
    if (inside) target->set(a->x() + t1 * x(), a->y() + t1 * y());
    else target->set(kNaN, kNaN);
    a->putWeak();
    b->putWeak();
    v->putWeak();
    return target;
}
int PxBasePoint::sign(PointArg a, PointArg b) const {
    // Cross product of the vectors from this point to a and to b; its sign tells on which side of
    // the line through a and b this point lies, and 0 means on the line.
    double s = (a->x() - x()) * (b->y() - y()) - (a->y() - y()) * (b->x() - x());
    a->putWeak();
    b->putWeak();
    if (s == 0) return 0;
    // s is not 0 here, so the quotient is 1 or -1, and adding 0.5 before the floor gives exactly 1
    // or -1.
    return rt::toInt(std::floor(s / std::abs(s) + 0.5));
}
PxBasePoint::PointRef PxBasePoint::bounce(PointArg normal, double bounceCoeff) {
    double nx = normal->x(), ny = normal->y();
    // Removes the part along the normal once and adds it back reversed, scaled by bounceCoeff. The
    // normal must have length 1. With (3, 4), normal (0, -1) and coefficient 1, d is -8 and the
    // result is (3, -4); coefficient 0 leaves (3, 0), a slide along the surface.
    double d = (x() * nx + y() * ny) * (1 + bounceCoeff);
    set(x() - d * nx, y() - d * ny);
    normal->putWeak();
    return self();
}
PxBasePoint::PointRef PxBasePoint::bounceWithFriction(PointArg normal, double bounceCoeff, double friction) {
    // Three separate scratch points are needed because all of them hold values at the same time.
    PxBasePoint& tangent = scratch3();
    PxBasePoint& along = scratch1();
    PxBasePoint& across = scratch2();
    double nx = normal->x(), ny = normal->y();
    tangent.set(-ny, nx);
    // Splits the vector into a part along the surface, which friction scales, and a part along the
    // normal, which is reversed and scaled by bounceCoeff. With (3, 4), normal (0, -1) and both
    // factors 0.5, the parts are (3, 0) and (0, 4) and the result is (1.5, -2).
    double s1 = x() * tangent.x() + y() * tangent.y();
    along.set(s1 * tangent.x(), s1 * tangent.y());
    double s2 = x() * nx + y() * ny;
    across.set(s2 * nx, s2 * ny);
    set(-across.x() * bounceCoeff + along.x() * friction, -across.y() * bounceCoeff + along.y() * friction);
    normal->putWeak();
    return self();
}

// --- derived properties ------------------------------------------------------------

double PxBasePoint::get_dx() const { return isZero() ? 0 : x() / get_length(); }
double PxBasePoint::get_dy() const { return isZero() ? 0 : y() / get_length(); }
double PxBasePoint::get_length() const { return std::sqrt(x() * x() + y() * y()); }
double PxBasePoint::set_length(double l) {
    // A zero vector has no direction to stretch along, so it stays zero, and l is returned all the
    // same.
    if (!isZero()) {
        double a = std::atan2(y(), x());
        set(std::cos(a) * l, std::sin(a) * l);
    }
    return l;
}
double PxBasePoint::get_degrees() const { return std::atan2(y(), x()) * kToDeg; }
double PxBasePoint::set_degrees(double d) {
    set_radians(d * kToRad);
    return d;
}
double PxBasePoint::get_radians() const { return std::atan2(y(), x()); }
double PxBasePoint::set_radians(double r) {
    // The length is read before the coordinates change, so only the direction is replaced; a point
    // at exactly (0, 0) stays there.
    double len = get_length();
    set(std::cos(r) * len, std::sin(r) * len);
    return r;
}

// --- registration ------------------------------------------------------------------

PX_REGISTER(PxBasePoint, "pixie.math.PxBasePoint") {
    using P = PxBasePoint;
    r.implements<IPxPooled>();
    r.storedProperty("x", &P::x, &P::writeX, &P::set_x);
    r.storedProperty("y", &P::y, &P::writeY, &P::set_y);
    r.field("_weak", &P::_weak);
    r.field("_inPool", &P::_inPool);
    // By name, set runs setBoth, and a coordinate left out counts as 0, as it does for get, weak
    // and the constructor below.
    r.method("set", &P::setBoth, {rt::Dynamic(0), rt::Dynamic(0)});
    r.method("put", &P::put);
    r.method("putWeak", &P::putWeak);
    r.method("equals", &P::equals);
    r.method("destroy", &P::destroy);
    r.method("toString", &P::toString);
    r.staticField("pool", &P::pool());
    r.staticMethod("get", &P::get, {rt::Dynamic(0), rt::Dynamic(0)});
    r.staticMethod("weak", &P::weak, {rt::Dynamic(0), rt::Dynamic(0)});
    r.constructor<double, double>({rt::Dynamic(0), rt::Dynamic(0)});
}
