// The point functions by name: statics of "pixie.math._PxPoint.PxPoint_Impl_"
// taking the point first. Functions over the platform's own point type are
// not listed: scripts cannot hold one.
#include "pixie/math/PxPoint.h"

#include "pixie/math/PxMatrix.h"
#include "pixie/math/PxRect.h"
#include "runtime/Callback.h"

namespace {

using PB = PxBasePoint*;
using PRef = rt::Ref<PxBasePoint>;

// The functions write these only by name; the maths uses fixed values.
double s_epsilon = PxBasePoint::EPSILON;
// A separate variable from s_epsilon, so writing EPSILON by name does not recompute it. Neither is
// const, because both are registered by address.
double s_epsilonSquared = PxBasePoint::EPSILON_SQUARED;

// A null point from a script is a script error, not a crash.
PB need(PB p) {
    // Returning the pointer lets the check sit inside the call, as in need(p)->floor(), so the
    // throw comes before any member runs on a null point. Wrap every required argument this way
    // and leave bare only those for which null is a valid choice.
    if (!p) throw rt::Error("Null point argument");
    return p;
}
// An overload, so the argument's static type picks the matching message.
PxRect* need(PxRect* r) {
    if (!r) throw rt::Error("Null rectangle argument");
    return r;
}

const rt::Dynamic d0(0);
const rt::Dynamic d1(1);
// Default-constructed, hence null. It stands in for an omitted ky, copy target or result point.
const rt::Dynamic dNull;

} // namespace

// Binds each script-visible name to a function, most of them taking their point as the first
// argument. No constructor is registered because the class has no instances. Scripts look
// functions up by these strings, so renaming one breaks callers although the C++ still compiles. A
// list in braces supplies defaults for the trailing arguments: {d0, d0} on set covers x and y,
// while p stays required.
PX_REGISTER(PxPoint_Impl_, "pixie.math._PxPoint.PxPoint_Impl_") {
    r.staticField("EPSILON", &s_epsilon);
    r.staticField("EPSILON_SQUARED", &s_epsilonSquared);
    // The accessor is called here and returns a reference, so what gets registered is the address
    // of the shared variable itself. That variable must stay at the same address for as long as
    // scripts can read the name.
    r.staticField("_point1", &PxBasePoint::_point1());
    r.staticField("_point2", &PxBasePoint::_point2());
    r.staticField("_point3", &PxBasePoint::_point3());

    // Bound directly, without a lambda: get and weak take two numbers and no point, so there is
    // nothing to check for null.
    r.staticMethod("get", &PxBasePoint::get, {d0, d0});
    r.staticMethod("weak", &PxBasePoint::weak, {d0, d0});
    // The unary plus turns a captureless lambda into a plain function pointer, from which the
    // registration can read the argument types. The two need calls may run in either order, which
    // does not matter because both throw the same message.
    r.staticMethod("plusOp", +[](PB a, PB b) { return PxBasePoint::plusOp(need(a), need(b)); });
    r.staticMethod("minusOp", +[](PB a, PB b) { return PxBasePoint::minusOp(need(a), need(b)); });
    r.staticMethod("scaleOp", +[](PB a, double k) { return PxBasePoint::scaleOp(need(a), k); });
    r.staticMethod("divideOp", +[](PB a, double k) { return PxBasePoint::divideOp(need(a), k); });
    r.staticMethod("plusEqualOp", +[](PB a, PB b) { return PxBasePoint::plusEqualOp(need(a), need(b)); });
    r.staticMethod("minusEqualOp", +[](PB a, PB b) { return PxBasePoint::minusEqualOp(need(a), need(b)); });
    r.staticMethod("scaleEqualOp", +[](PB a, double k) { return PxBasePoint::scaleEqualOp(need(a), k); });
    // Builds its point through rt::make, not through PxBasePoint::get, so it does not draw on the
    // pool as get does.
    r.staticMethod("_new", +[](double x, double y) { return rt::make<PxBasePoint>(x, y); }, {d0, d0});

    r.staticMethod("set", +[](PB p, double x, double y) { return need(p)->set(x, y); }, {d0, d0});
    r.staticMethod("add", +[](PB p, double a, double b) { return need(p)->add(a, b); }, {d0, d0});
    r.staticMethod("addPoint", +[](PB p, PB q) { return need(p)->addPoint(need(q)); });
    r.staticMethod("subtract", +[](PB p, double a, double b) { return need(p)->subtract(a, b); }, {d0, d0});
    r.staticMethod("subtractPoint", +[](PB p, PB q) { return need(p)->subtractPoint(need(q)); });
    // ky arrives as a Dynamic because an omitted value must be told apart from 0. Calling scale(p,
    // 2) passes null and scales by (2, 2), whereas scale(p, 2, 0) scales by (2, 0). Any ky that is
    // not a number counts as omitted.
    r.staticMethod(
        "scale", +[](PB p, double kx, rt::Dynamic ky) { return need(p)->scale(kx, ky.isNumber() ? ky.asFloat() : kx); },
        {dNull});
    r.staticMethod("scalePoint", +[](PB p, PB q) { return need(p)->scalePoint(need(q)); });
    r.staticMethod("scaleNew", +[](PB p, double k) { return need(p)->scaleNew(k); });
    r.staticMethod("addNew", +[](PB p, PB q) { return need(p)->addNew(need(q)); });
    r.staticMethod("subtractNew", +[](PB p, PB q) { return need(p)->subtractNew(need(q)); });
    r.staticMethod("copyFrom", +[](PB p, PB q) { return need(p)->copyFrom(need(q)); });
    // The target is optional, so q goes through unchecked and null reaches copyTo. Wrapping it in
    // need would make the default argument throw.
    r.staticMethod("copyTo", +[](PB p, PB q) { return need(p)->copyTo(q); }, {dNull});
    r.staticMethod("floor", +[](PB p) { return need(p)->floor(); });
    r.staticMethod("ceil", +[](PB p) { return need(p)->ceil(); });
    r.staticMethod("round", +[](PB p) { return need(p)->round(); });
    r.staticMethod("inCoords", +[](PB p, double l, double t, double w, double h) { return need(p)->inCoords(l, t, w, h); });
    // The object expression is evaluated before the call's arguments, so if both are null the
    // script hears about the point, not the rectangle.
    r.staticMethod("inRect", +[](PB p, PxRect* rect) { return need(p)->inRect(need(rect)); });
    r.staticMethod("rotate", +[](PB p, PB pivot, double d) { return need(p)->rotate(need(pivot), d); });
    r.staticMethod("pivotRadians", +[](PB p, PB pivot, double a) { return need(p)->pivotRadians(need(pivot), a); });
    r.staticMethod("pivotDegrees", +[](PB p, PB pivot, double d) { return need(p)->pivotDegrees(need(pivot), d); });
    r.staticMethod("distanceTo", +[](PB p, PB q) { return need(p)->distanceTo(need(q)); });
    r.staticMethod("radiansTo", +[](PB p, PB q) { return need(p)->radiansTo(need(q)); });
    r.staticMethod("radiansFrom", +[](PB p, PB q) { return need(p)->radiansFrom(need(q)); });
    r.staticMethod("degreesTo", +[](PB p, PB q) { return need(p)->degreesTo(need(q)); });
    r.staticMethod("degreesFrom", +[](PB p, PB q) { return need(p)->degreesFrom(need(q)); });
    r.staticMethod("angleBetween", +[](PB p, PB q) { return need(p)->angleBetween(need(q)); });
    // The one function here that takes a matrix, so its null check is written in place. It must
    // precede *m, since the member takes the matrix by dereference. A null matrix is therefore
    // reported before a null point.
    r.staticMethod("transform", +[](PB p, PxMatrix* m) {
        if (!m) throw rt::Error("Null matrix argument");
        return need(p)->transform(*m);
    });
    r.staticMethod("dot", +[](PB p, PB q) { return need(p)->dot(need(q)); });
    r.staticMethod("dotProduct", +[](PB p, PB q) { return need(p)->dotProduct(need(q)); });
    // The Weak forms get the same null checks as the plain ones. The suffix selects another member
    // and does not relax what a script may pass.
    r.staticMethod("dotProductWeak", +[](PB p, PB q) { return need(p)->dotProductWeak(need(q)); });
    r.staticMethod("dotProdWithNormalizing", +[](PB p, PB q) { return need(p)->dotProdWithNormalizing(need(q)); });
    r.staticMethod("isPerpendicular", +[](PB p, PB q) { return need(p)->isPerpendicular(need(q)); });
    r.staticMethod("crossProductLength", +[](PB p, PB q) { return need(p)->crossProductLength(need(q)); });
    r.staticMethod("crossProductLengthWeak", +[](PB p, PB q) { return need(p)->crossProductLengthWeak(need(q)); });
    r.staticMethod("isParallel", +[](PB p, PB q) { return need(p)->isParallel(need(q)); });
    r.staticMethod("isParallelWeak", +[](PB p, PB q) { return need(p)->isParallelWeak(need(q)); });
    r.staticMethod("isZero", +[](PB p) { return need(p)->isZero(); });
    r.staticMethod("zero", +[](PB p) { return need(p)->zero(); });
    r.staticMethod("normalize", +[](PB p) { return need(p)->normalize(); });
    r.staticMethod("isNormalized", +[](PB p) { return need(p)->isNormalized(); });
    r.staticMethod("rotateByRadians", +[](PB p, double a) { return need(p)->rotateByRadians(a); });
    r.staticMethod("rotateByDegrees", +[](PB p, double d) { return need(p)->rotateByDegrees(d); });
    // The numbers are passed on as s, then c. PxMatrix::rotateWithTrig takes its cosine first, so
    // arguments cannot be moved from one call to the other unchanged.
    r.staticMethod("rotateWithTrig", +[](PB p, double s, double c) { return need(p)->rotateWithTrig(s, c); });
    r.staticMethod("setPolarRadians", +[](PB p, double l, double a) { return need(p)->setPolarRadians(l, a); });
    r.staticMethod("setPolarDegrees", +[](PB p, double l, double d) { return need(p)->setPolarDegrees(l, d); });
    // res is an optional point for the result. Null is its default and is passed straight to the
    // member, so it must not be wrapped in need.
    r.staticMethod("rightNormal", +[](PB p, PB res) { return need(p)->rightNormal(res); }, {dNull});
    r.staticMethod("leftNormal", +[](PB p, PB res) { return need(p)->leftNormal(res); }, {dNull});
    r.staticMethod("negate", +[](PB p) { return need(p)->negate(); });
    r.staticMethod("negateNew", +[](PB p) { return need(p)->negateNew(); });
    // Mixes both kinds of argument: v is required and checked, res may be null and is not. The
    // single default covers res alone, so a call without v is not filled in.
    r.staticMethod("projectTo", +[](PB p, PB v, PB res) { return need(p)->projectTo(need(v), res); }, {dNull});
    r.staticMethod(
        "projectToNormalized", +[](PB p, PB v, PB res) { return need(p)->projectToNormalized(need(v), res); }, {dNull});
    r.staticMethod(
        "projectToNormalizedWeak", +[](PB p, PB v, PB res) { return need(p)->projectToNormalizedWeak(need(v), res); },
        {dNull});
    r.staticMethod("perpProduct", +[](PB p, PB q) { return need(p)->perpProduct(need(q)); });
    r.staticMethod("perpProductWeak", +[](PB p, PB q) { return need(p)->perpProductWeak(need(q)); });
    // All four points are required here, and no defaults are given.
    r.staticMethod("ratio", +[](PB p, PB a, PB b, PB v) { return need(p)->ratio(need(a), need(b), need(v)); });
    r.staticMethod("ratioWeak", +[](PB p, PB a, PB b, PB v) { return need(p)->ratioWeak(need(a), need(b), need(v)); });
    r.staticMethod(
        "findIntersection",
        +[](PB p, PB a, PB b, PB v, PB res) { return need(p)->findIntersection(need(a), need(b), need(v), res); },
        {dNull});
    // Same argument order as findIntersection: p, a, b and v are required and only res may be left
    // out. Keeping the two lists alike lets a script switch between them by name.
    r.staticMethod(
        "findIntersectionInBounds",
        +[](PB p, PB a, PB b, PB v, PB res) {
            return need(p)->findIntersectionInBounds(need(a), need(b), need(v), res);
        },
        {dNull});
    r.staticMethod("truncate", +[](PB p, double max) { return need(p)->truncate(max); });
    r.staticMethod("radiansBetween", +[](PB p, PB q) { return need(p)->radiansBetween(need(q)); });
    r.staticMethod("degreesBetween", +[](PB p, PB q) { return need(p)->degreesBetween(need(q)); });
    r.staticMethod("sign", +[](PB p, PB a, PB b) { return need(p)->sign(need(a), need(b)); });
    r.staticMethod("dist", +[](PB p, PB q) { return need(p)->dist(need(q)); });
    r.staticMethod("distSquared", +[](PB p, PB q) { return need(p)->distSquared(need(q)); });
    // With c omitted, the member receives 1.
    r.staticMethod("bounce", +[](PB p, PB n, double c) { return need(p)->bounce(need(n), c); }, {d1});
    // The defaults fill c and f in that order, so bounceWithFriction(p, n) runs with c = 1 and f =
    // 0. Swapping the two list entries would silently swap those values.
    r.staticMethod(
        "bounceWithFriction", +[](PB p, PB n, double c, double f) { return need(p)->bounceWithFriction(need(n), c, f); },
        {d1, d0});
    r.staticMethod("isValid", +[](PB p) { return need(p)->isValid(); });
    // q may be null, as with copyTo, and is handed to the member as it is.
    r.staticMethod("clone", +[](PB p, PB q) { return need(p)->clone(q); }, {dNull});

    // Properties appear as get_ and set_ functions because a static taking the point first has no
    // instance to hang a property on. The C++ accessors are plain x() and y(), so only the script
    // names carry the get_ prefix here.
    r.staticMethod("get_x", +[](PB p) { return need(p)->x(); });
    r.staticMethod("set_x", +[](PB p, double v) { return need(p)->set_x(v); });
    r.staticMethod("get_y", +[](PB p) { return need(p)->y(); });
    r.staticMethod("set_y", +[](PB p, double v) { return need(p)->set_y(v); });
    // dx and dy have no setter registered, so by name they can only be read. The same holds for
    // lengthSquared, rx, ry, lx and ly further down.
    r.staticMethod("get_dx", +[](PB p) { return need(p)->get_dx(); });
    r.staticMethod("get_dy", +[](PB p) { return need(p)->get_dy(); });
    r.staticMethod("get_length", +[](PB p) { return need(p)->get_length(); });
    // Setters go through the point's own member and not its stored fields, so a subclass that
    // overrides or listens to writes is not bypassed.
    r.staticMethod("set_length", +[](PB p, double v) { return need(p)->set_length(v); });
    r.staticMethod("get_lengthSquared", +[](PB p) { return need(p)->get_lengthSquared(); });
    r.staticMethod("get_degrees", +[](PB p) { return need(p)->get_degrees(); });
    r.staticMethod("set_degrees", +[](PB p, double v) { return need(p)->set_degrees(v); });
    r.staticMethod("get_radians", +[](PB p) { return need(p)->get_radians(); });
    r.staticMethod("set_radians", +[](PB p, double v) { return need(p)->set_radians(v); });
    r.staticMethod("get_rx", +[](PB p) { return need(p)->get_rx(); });
    r.staticMethod("get_ry", +[](PB p) { return need(p)->get_ry(); });
    r.staticMethod("get_lx", +[](PB p) { return need(p)->get_lx(); });
    r.staticMethod("get_ly", +[](PB p) { return need(p)->get_ly(); });
}
