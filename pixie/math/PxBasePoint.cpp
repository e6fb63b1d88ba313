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
    return std::abs(p.x() * v.y() - p.y() * v.x()) < kEps2 || p.get_lengthSquared() < kEps2 ||
           v.get_lengthSquared() < kEps2;
}
} // namespace

PX_POOL_REGISTER(PxBasePoint, "pixie.util.PxPool_pixie_math_PxBasePoint")

// --- taking and giving back ------------------------------------------------

rt::Ref<PxPool<PxBasePoint>>& PxBasePoint::pool() { return pxSharedPool<PxBasePoint>(); }

PxBasePoint::PointRef PxBasePoint::get(double x, double y) {
    PointRef p = pxTakeShared<PxBasePoint>();
    p->setBoth(x, y);
    p->_inPool = false;
    return p;
}

PxBasePoint::PointRef PxBasePoint::weak(double x, double y) {
    PointRef p = get(x, y);
    p->_weak = true;
    return p;
}

void PxBasePoint::put() {
    if (_inPool) return;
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
    bool result = std::abs(xy_[0] - point->xy_[0]) <= kEps && std::abs(xy_[1] - point->xy_[1]) <= kEps;
    point->putWeak();
    return result;
}

std::string PxBasePoint::toString() const { return pxDebugText({{"x", xy_[0]}, {"y", xy_[1]}}); }

namespace {
// Never freed, like the pool; a null written by name is replaced.
rt::Ref<PxBasePoint>& scratchSlot(rt::Ref<PxBasePoint>*& slot) {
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
    PointRef r = get(a->xy_[0] + b->xy_[0], a->xy_[1] + b->xy_[1]);
    a->putWeak();
    b->putWeak();
    return r;
}
PxBasePoint::PointRef PxBasePoint::minusOp(PointArg a, PointArg b) {
    PointRef r = get(a->xy_[0] - b->xy_[0], a->xy_[1] - b->xy_[1]);
    a->putWeak();
    b->putWeak();
    return r;
}
PxBasePoint::PointRef PxBasePoint::scaleOp(PointArg a, double k) {
    PointRef r = get(a->xy_[0] * k, a->xy_[1] * k);
    a->putWeak();
    return r;
}
PxBasePoint::PointRef PxBasePoint::divideOp(PointArg a, double k) {
    PointRef r = get(a->xy_[0] / k, a->xy_[1] / k);
    a->putWeak();
    return r;
}
PxBasePoint::PointRef PxBasePoint::plusFlashOp(PointArg a, const platform::Point& b) {
    PointRef r = get(a->xy_[0] + b.x, a->xy_[1] + b.y);
    a->putWeak();
    return r;
}
PxBasePoint::PointRef PxBasePoint::minusFlashOp(PointArg a, const platform::Point& b) {
    PointRef r = get(a->xy_[0] - b.x, a->xy_[1] - b.y);
    a->putWeak();
    return r;
}
PxBasePoint::PointRef PxBasePoint::minusFlashOp2(const platform::Point& a, PointArg b) {
    PointRef r = get(a.x - b->xy_[0], a.y - b->xy_[1]);
    b->putWeak();
    return r;
}
PxBasePoint::PointRef PxBasePoint::plusEqualFlashOp(PointArg a, const platform::Point& b) {
    return a->set(a->xy_[0] + b.x, a->xy_[1] + b.y);
}
PxBasePoint::PointRef PxBasePoint::minusEqualFlashOp(PointArg a, const platform::Point& b) {
    return a->set(a->xy_[0] - b.x, a->xy_[1] - b.y);
}

// --- setting, arithmetic and copies -------------------------------------------

PxBasePoint::PointRef PxBasePoint::set(double newX, double newY) {
    set_x(newX);
    set_y(newY);
    return self();
}
PxBasePoint::PointRef PxBasePoint::add(double a, double b) { return set(xy_[0] + a, xy_[1] + b); }
PxBasePoint::PointRef PxBasePoint::addPoint(PointArg q) {
    double nx = xy_[0] + q->xy_[0], ny = xy_[1] + q->xy_[1];
    q->putWeak();
    return set(nx, ny);
}
PxBasePoint::PointRef PxBasePoint::subtract(double a, double b) { return set(xy_[0] - a, xy_[1] - b); }
PxBasePoint::PointRef PxBasePoint::subtractPoint(PointArg q) {
    double nx = xy_[0] - q->xy_[0], ny = xy_[1] - q->xy_[1];
    q->putWeak();
    return set(nx, ny);
}
PxBasePoint::PointRef PxBasePoint::scale(double kx, double ky) {
    set_x(xy_[0] * kx);
    set_y(xy_[1] * ky);
    return self();
}
PxBasePoint::PointRef PxBasePoint::scalePoint(PointArg q) {
    double kx = q->xy_[0], ky = q->xy_[1];
    q->putWeak();
    return scale(kx, ky);
}
PxBasePoint::PointRef PxBasePoint::scaleNew(double k) { return copyTo()->scale(k); }
PxBasePoint::PointRef PxBasePoint::addNew(PointArg q) {
    PointRef r = get(xy_[0] + q->xy_[0], xy_[1] + q->xy_[1]);
    q->putWeak();
    return r;
}
PxBasePoint::PointRef PxBasePoint::subtractNew(PointArg q) {
    PointRef r = get(xy_[0] - q->xy_[0], xy_[1] - q->xy_[1]);
    q->putWeak();
    return r;
}
PxBasePoint::PointRef PxBasePoint::copyFrom(PointArg q) {
    double nx = q->xy_[0], ny = q->xy_[1];
    q->putWeak();
    return set(nx, ny);
}
PxBasePoint::PointRef PxBasePoint::copyFromFlash(const platform::Point& q) { return setBoth(q.x, q.y); }
PxBasePoint::PointRef PxBasePoint::copyTo(PointArg q) {
    PointRef target = q ? q : get();
    target->set(xy_[0], xy_[1]);
    return target;
}
platform::Point PxBasePoint::copyToFlash() const { return platform::Point(xy_[0], xy_[1]); }
platform::Point& PxBasePoint::copyToFlash(platform::Point& target) const {
    target.x = xy_[0];
    target.y = xy_[1];
    return target;
}
platform::Point& PxBasePoint::addToFlash(platform::Point& target) const {
    target.x += xy_[0];
    target.y += xy_[1];
    return target;
}
platform::Point& PxBasePoint::subtractFromFlash(platform::Point& target) const {
    target.x -= xy_[0];
    target.y -= xy_[1];
    return target;
}

// --- rounding and containment ------------------------------------------------

PxBasePoint::PointRef PxBasePoint::floor() { return set(intOf(std::floor(xy_[0])), intOf(std::floor(xy_[1]))); }
PxBasePoint::PointRef PxBasePoint::ceil() { return set(intOf(std::ceil(xy_[0])), intOf(std::ceil(xy_[1]))); }
PxBasePoint::PointRef PxBasePoint::round() {
    return set(intOf(std::floor(xy_[0] + 0.5)), intOf(std::floor(xy_[1] + 0.5)));
}
bool PxBasePoint::inCoords(double left, double top, double width, double height) const {
    return xy_[0] >= left && xy_[0] <= left + width && xy_[1] >= top && xy_[1] <= top + height;
}
bool PxBasePoint::inRect(const rt::Ref<PxRect>& rect) const {
    return inCoords(rect->x, rect->y, rect->width, rect->height);
}

// --- rotation and transformation ---------------------------------------------

PxBasePoint::PointRef PxBasePoint::rotateByRadians(double r) {
    double s = std::sin(r), c = std::cos(r);
    double ox = xy_[0], oy = xy_[1];
    set_x(ox * c - oy * s);
    set_y(ox * s + oy * c);
    return self();
}
PxBasePoint::PointRef PxBasePoint::rotateByDegrees(double d) { return rotateByRadians(d * kToRad); }
PxBasePoint::PointRef PxBasePoint::rotateWithTrig(double sin, double cos) {
    double ox = xy_[0], oy = xy_[1];
    set_x(ox * cos - oy * sin);
    set_y(oy * cos + ox * sin);
    return self();
}
// Turns the point about the pivot by r itself (the vector pivot -> point is
// rotated and its length kept).
PxBasePoint::PointRef PxBasePoint::pivotRadians(PointArg pivot, double r) {
    PxBasePoint& v = scratch1();
    double px = pivot->xy_[0], py = pivot->xy_[1];
    v.set(xy_[0] - px, xy_[1] - py);
    v.set_radians(v.get_radians() + r);
    set_x(px + v.xy_[0]);
    set_y(py + v.xy_[1]);
    pivot->putWeak();
    return self();
}
PxBasePoint::PointRef PxBasePoint::pivotDegrees(PointArg pivot, double d) { return pivotRadians(pivot, d * kToRad); }
PxBasePoint::PointRef PxBasePoint::transform(const platform::Matrix& m) {
    double ox = xy_[0], oy = xy_[1];
    set_x(ox * m.a + oy * m.c + m.tx);
    set_y(ox * m.b + oy * m.d + m.ty);
    return self();
}

// --- angles and distances ----------------------------------------------------

double PxBasePoint::radiansTo(PointArg q) const { return std::atan2(q->xy_[1] - xy_[1], q->xy_[0] - xy_[0]); }
double PxBasePoint::radiansFrom(PointArg q) const { return std::atan2(xy_[1] - q->xy_[1], xy_[0] - q->xy_[0]); }
double PxBasePoint::degreesTo(PointArg q) const { return radiansTo(q) * kToDeg; }
double PxBasePoint::degreesFrom(PointArg q) const { return radiansFrom(q) * kToDeg; }

double PxBasePoint::angleBetween(PointArg q) const {
    double dx = q->xy_[0] - xy_[0], dy = q->xy_[1] - xy_[1];
    double angle = 0;
    if (dx != 0 || dy != 0) {
        double c1 = kPi * 0.25, c2 = 3 * c1, ay = std::abs(dy);
        if (dx >= 0) angle = c1 - c1 * ((dx - ay) / (dx + ay));
        else angle = c2 - c1 * ((dx + ay) / (ay - dx));
        if (dy < 0) angle = -angle;
        angle = angle * kToDeg; // the constant 180 / pi, as every degrees conversion here
        if (angle > 90) angle -= 270;
        else angle += 90;
    }
    q->putWeak();
    return angle;
}
double PxBasePoint::radiansBetween(PointArg q) const {
    double r = std::acos((xy_[0] * q->xy_[0] + xy_[1] * q->xy_[1]) / (q->get_length() * get_length()));
    q->putWeak();
    return r;
}
double PxBasePoint::degreesBetween(PointArg q) const { return radiansBetween(q) * kToDeg; }
double PxBasePoint::distanceTo(PointArg q) const {
    double dx = q->xy_[0] - xy_[0], dy = q->xy_[1] - xy_[1];
    q->putWeak();
    return std::sqrt(dx * dx + dy * dy);
}
double PxBasePoint::distSquared(PointArg q) const {
    double dx = q->xy_[0] - xy_[0], dy = q->xy_[1] - xy_[1];
    q->putWeak();
    return dx * dx + dy * dy;
}

// --- products and tests --------------------------------------------------------

double PxBasePoint::dotProduct(PointArg q) const {
    double r = dotProductWeak(q);
    q->putWeak();
    return r;
}
double PxBasePoint::dotProductWeak(PointArg q) const { return xy_[0] * q->xy_[0] + xy_[1] * q->xy_[1]; }
double PxBasePoint::dotProdWithNormalizing(PointArg q) const {
    PxBasePoint& n = scratch1();
    n.set(q->xy_[0], q->xy_[1]);
    n.normalize();
    q->putWeak();
    return xy_[0] * n.xy_[0] + xy_[1] * n.xy_[1];
}
double PxBasePoint::crossProductLength(PointArg q) const {
    double r = crossProductLengthWeak(q);
    q->putWeak();
    return r;
}
double PxBasePoint::crossProductLengthWeak(PointArg q) const { return xy_[0] * q->xy_[1] - xy_[1] * q->xy_[0]; }
double PxBasePoint::perpProduct(PointArg q) const {
    double r = perpProductWeak(q);
    q->putWeak();
    return r;
}
double PxBasePoint::perpProductWeak(PointArg q) const { return xy_[1] * q->xy_[0] - xy_[0] * q->xy_[1]; }
bool PxBasePoint::isPerpendicular(PointArg q) const {
    bool r = std::abs(xy_[0] * q->xy_[0] + xy_[1] * q->xy_[1]) < kEps2;
    q->putWeak();
    return r;
}
bool PxBasePoint::isParallel(PointArg q) const {
    bool r = isParallelWeak(q);
    q->putWeak();
    return r;
}
bool PxBasePoint::isParallelWeak(PointArg q) const { return std::abs(xy_[0] * q->xy_[1] - xy_[1] * q->xy_[0]) < kEps2; }
bool PxBasePoint::isZero() const { return std::abs(xy_[0]) < kEps && std::abs(xy_[1]) < kEps; }
bool PxBasePoint::isNormalized() const { return std::abs(xy_[0] * xy_[0] + xy_[1] * xy_[1] - 1) < kEps2; }
bool PxBasePoint::isValid() const { return std::isfinite(xy_[0]) && std::isfinite(xy_[1]); }

// --- length and direction --------------------------------------------------------

PxBasePoint::PointRef PxBasePoint::zero() {
    set_y(0);
    set_x(0);
    return self();
}
PxBasePoint::PointRef PxBasePoint::normalize() {
    if (isZero()) return self();
    return scale(1 / get_length());
}
PxBasePoint::PointRef PxBasePoint::truncate(double max) {
    double len = get_length();
    double l = std::isnan(max) ? max : std::min(max, len);
    if (!isZero()) {
        double a = std::atan2(xy_[1], xy_[0]);
        set(l * std::cos(a), l * std::sin(a));
    }
    return self();
}
PxBasePoint::PointRef PxBasePoint::setPolarRadians(double length, double r) {
    return set(length * std::cos(r), length * std::sin(r));
}
PxBasePoint::PointRef PxBasePoint::setPolarDegrees(double length, double d) { return setPolarRadians(length, d * kToRad); }
PxBasePoint::PointRef PxBasePoint::rightNormal(PointArg result) const {
    double nx = -xy_[1], ny = xy_[0];
    PointRef target = result ? result : get();
    return target->set(nx, ny);
}
PxBasePoint::PointRef PxBasePoint::leftNormal(PointArg result) const {
    double nx = xy_[1], ny = -xy_[0];
    PointRef target = result ? result : get();
    return target->set(nx, ny);
}
PxBasePoint::PointRef PxBasePoint::negate() { return set(xy_[0] * -1, xy_[1] * -1); }
PxBasePoint::PointRef PxBasePoint::negateNew() const { return const_cast<PxBasePoint*>(this)->copyTo()->negate(); }
PxBasePoint::PointRef PxBasePoint::projectTo(PointArg v, PointArg result) const {
    double vx = v->xy_[0], vy = v->xy_[1];
    double s = (xy_[0] * vx + xy_[1] * vy) / (vx * vx + vy * vy);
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
PxBasePoint::PointRef PxBasePoint::projectToNormalizedWeak(PointArg v, PointArg result) const {
    double vx = v->xy_[0], vy = v->xy_[1];
    double s = xy_[0] * vx + xy_[1] * vy;
    PointRef target = result ? result : get();
    return target->set(s * vx, s * vy);
}

// --- lines ---------------------------------------------------------------------

double PxBasePoint::ratioWeak(PointArg a, PointArg b, PointArg v) const {
    if (noCrossing(*this, *v)) return kNaN;
    PxBasePoint& d = scratch1();
    d.set(b->xy_[0] - a->xy_[0], b->xy_[1] - a->xy_[1]);
    return (v->xy_[0] * d.xy_[1] - v->xy_[1] * d.xy_[0]) / (v->xy_[0] * xy_[1] - v->xy_[1] * xy_[0]);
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
    if (std::isnan(t)) target->set(kNaN, kNaN);
    else target->set(a->xy_[0] + t * xy_[0], a->xy_[1] + t * xy_[1]);
    a->putWeak();
    b->putWeak();
    v->putWeak();
    return target;
}
PxBasePoint::PointRef PxBasePoint::findIntersectionInBounds(PointArg a, PointArg b, PointArg v,
                                                             PointArg result) const {
    PointRef target = result ? result : get();
    double t1 = ratioWeak(a, b, v);
    // v's own parameter along its segment from b.
    double t2 = kNaN;
    if (!noCrossing(*this, *v)) {
        PxBasePoint& d = scratch1();
        d.set(a->xy_[0] - b->xy_[0], a->xy_[1] - b->xy_[1]);
        t2 = (xy_[0] * d.xy_[1] - xy_[1] * d.xy_[0]) / (xy_[0] * v->xy_[1] - xy_[1] * v->xy_[0]);
    }
    bool inside = !std::isnan(t1) && !std::isnan(t2) && t1 > 0 && t1 <= 1 && t2 > 0 && t2 <= 1;
    if (inside) target->set(a->xy_[0] + t1 * xy_[0], a->xy_[1] + t1 * xy_[1]);
    else target->set(kNaN, kNaN);
    a->putWeak();
    b->putWeak();
    v->putWeak();
    return target;
}
int PxBasePoint::sign(PointArg a, PointArg b) const {
    double s = (a->xy_[0] - xy_[0]) * (b->xy_[1] - xy_[1]) - (a->xy_[1] - xy_[1]) * (b->xy_[0] - xy_[0]);
    a->putWeak();
    b->putWeak();
    if (s == 0) return 0;
    return rt::toInt(std::floor(s / std::abs(s) + 0.5));
}
PxBasePoint::PointRef PxBasePoint::bounce(PointArg normal, double bounceCoeff) {
    double nx = normal->xy_[0], ny = normal->xy_[1];
    double d = (xy_[0] * nx + xy_[1] * ny) * (1 + bounceCoeff);
    set(xy_[0] - d * nx, xy_[1] - d * ny);
    normal->putWeak();
    return self();
}
PxBasePoint::PointRef PxBasePoint::bounceWithFriction(PointArg normal, double bounceCoeff, double friction) {
    PxBasePoint& tangent = scratch3();
    PxBasePoint& along = scratch1();
    PxBasePoint& across = scratch2();
    double nx = normal->xy_[0], ny = normal->xy_[1];
    tangent.set(-ny, nx);
    double s1 = xy_[0] * tangent.xy_[0] + xy_[1] * tangent.xy_[1];
    along.set(s1 * tangent.xy_[0], s1 * tangent.xy_[1]);
    double s2 = xy_[0] * nx + xy_[1] * ny;
    across.set(s2 * nx, s2 * ny);
    set(-across.xy_[0] * bounceCoeff + along.xy_[0] * friction, -across.xy_[1] * bounceCoeff + along.xy_[1] * friction);
    normal->putWeak();
    return self();
}

// --- derived properties ------------------------------------------------------------

double PxBasePoint::get_dx() const { return isZero() ? 0 : xy_[0] / get_length(); }
double PxBasePoint::get_dy() const { return isZero() ? 0 : xy_[1] / get_length(); }
double PxBasePoint::get_length() const { return std::sqrt(xy_[0] * xy_[0] + xy_[1] * xy_[1]); }
double PxBasePoint::set_length(double l) {
    if (!isZero()) {
        double a = std::atan2(xy_[1], xy_[0]);
        set(std::cos(a) * l, std::sin(a) * l);
    }
    return l;
}
double PxBasePoint::get_degrees() const { return std::atan2(xy_[1], xy_[0]) * kToDeg; }
double PxBasePoint::set_degrees(double d) {
    set_radians(d * kToRad);
    return d;
}
double PxBasePoint::get_radians() const { return std::atan2(xy_[1], xy_[0]); }
double PxBasePoint::set_radians(double r) {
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
