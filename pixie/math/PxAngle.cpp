/*
 * Measures directions with atan2 and converts between radians and degrees. For sprites, points,
 * the mouse and touches, the radians function holds the geometry, the degrees one scales its
 * result and the angle one picks between the two by a flag, so a change to a measurement belongs
 * in the radians function. Mouse and touch angles both end in fromScreenAnchor. Facing angles go
 * the other way, starting from degrees. No state is kept between calls, and the registration at
 * the end offers the functions by name.
 */
#include "pixie/math/PxAngle.h"

#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/touch/PxTouch.h"
#include "pixie/math/PxSpritePivot.h"
#include "runtime/Error.h"
#include "pixie/util/PxDirectionFlags.h"
#include "runtime/Callback.h"

#include <cmath>

// atan2 takes y first and covers the whole circle: (0, 1) gives pi / 2 and (-1, 0) gives pi.
double PxAngle::radiansFromOrigin(double x, double y) { return std::atan2(y, x); }
double PxAngle::degreesFromOrigin(double x, double y) { return asDegrees(std::atan2(y, x)); }
double PxAngle::angleFromOrigin(double x, double y, bool inDegrees) {
    return inDegrees ? degreesFromOrigin(x, y) : radiansFromOrigin(x, y);
}

double PxAngle::wrapAngle(double angle) {
    // One floating remainder instead of a step per turn: the same result
    // for ordinary angles, and it ends for huge and infinite ones.
    if (angle > 180) {
        // fmod keeps the sign of the angle, so r lies in [0, 360) and one subtraction is enough:
        // 540 leaves 180, which stays, and 560 leaves 200, which becomes -160.
        double r = std::fmod(angle, 360.0);
        return r > 180 ? r - 360 : r;
    }
    if (angle < -180) {
        // Here r lies in (-360, 0]: -190 becomes 170, while -540 leaves -180, which stays.
        double r = std::fmod(angle, 360.0);
        // Adding 0 turns the remainder's -0 into the +0 a step by 360 gives.
        return r < -180 ? r + 360 : r + 0.0;
    }
    // NaN fails both comparisons above and so arrives here unchanged.
    return angle;
}

namespace {
// Turns a pointer argument into a reference or throws with the kind of argument in the message, so
// callers can use the result without testing it again.
template <class T>
T& need(T* value, const char* what) {
    if (!value) throw rt::Error(std::string("Null ") + what + " argument");
    return *value;
}
} // namespace

// Both sprites are checked before either pivot is read. Pivots at (10, 10) and (10, 30) give
// atan2(20, 0), which is pi / 2.
double PxAngle::radiansBetween(PxSprite* spriteA, PxSprite* spriteB) {
    const PxSprite& a = need(spriteA, "sprite");
    const PxSprite& b = need(spriteB, "sprite");
    return std::atan2(pxPivotY(b) - pxPivotY(a), pxPivotX(b) - pxPivotX(a));
}
double PxAngle::degreesBetween(PxSprite* spriteA, PxSprite* spriteB) {
    return asDegrees(radiansBetween(spriteA, spriteB));
}
double PxAngle::angleBetween(PxSprite* spriteA, PxSprite* spriteB, bool inDegrees) {
    return inDegrees ? degreesBetween(spriteA, spriteB) : radiansBetween(spriteA, spriteB);
}

double PxAngle::radiansBetweenPoint(PxSprite* sprite, const rt::Ref<PxPoint>& target) {
    const PxSprite& s = need(sprite, "sprite");
    PxPoint& t = need(target.get(), "point");
    const double a = std::atan2(t.y() - pxPivotY(s), t.x() - pxPivotX(s));
    // Comes after the last read, since a point back in its pool may be handed out again and
    // overwritten.
    t.putWeak();
    return a;
}
// The target is released inside radiansBetweenPoint, so neither this function nor
// angleBetweenPoint may release it again.
double PxAngle::degreesBetweenPoint(PxSprite* sprite, const rt::Ref<PxPoint>& target) {
    return asDegrees(radiansBetweenPoint(sprite, target));
}
double PxAngle::angleBetweenPoint(PxSprite* sprite, const rt::Ref<PxPoint>& target, bool inDegrees) {
    return inDegrees ? degreesBetweenPoint(sprite, target) : radiansBetweenPoint(sprite, target);
}

double PxAngle::fromScreenAnchor(PxObject& object, const PxPointer& pointer) {
    rt::Ref<PxPoint> anchor = object.getScreenPosition(nullptr, nullptr);
    const double a = std::atan2(pointer.screenY - anchor->y(), pointer.screenX - anchor->x());
    // The position was taken for this call alone, so it goes back unconditionally, once the angle
    // no longer needs it.
    anchor->put();
    return a;
}

double PxAngle::radiansBetweenMouse(PxObject* object) {
    PxMouse* mouse = PxG::mouse.get();
    // The 0 passes through asDegrees unchanged, so the degrees variant answers 0 in the same
    // cases.
    if (!object || !mouse) return 0;
    return fromScreenAnchor(*object, *mouse);
}

double PxAngle::degreesBetweenMouse(PxObject* object) { return asDegrees(radiansBetweenMouse(object)); }
double PxAngle::angleBetweenMouse(PxObject* object, bool inDegrees) {
    return inDegrees ? degreesBetweenMouse(object) : radiansBetweenMouse(object);
}

double PxAngle::radiansBetweenTouch(PxObject* object, PxTouch* touch) {
    PxObject& o = need(object, "object");
    return fromScreenAnchor(o, need(touch, "touch"));
}
double PxAngle::degreesBetweenTouch(PxObject* object, PxTouch* touch) {
    return asDegrees(radiansBetweenTouch(object, touch));
}
double PxAngle::angleBetweenTouch(PxObject* object, PxTouch* touch, bool inDegrees) {
    return inDegrees ? degreesBetweenTouch(object, touch) : radiansBetweenTouch(object, touch);
}

// The direction lookup answers in degrees, so only the radians result needs converting.
double PxAngle::angleFromFacing(int32_t facing, bool inDegrees) {
    const double degrees = PxDirectionFlags::get_degrees(facing);
    return inDegrees ? degrees : asRadians(degrees);
}

// Radius 10 at 90 degrees gives about (0, 10); x is only nearly 0 because the angle in radians is
// rounded.
rt::Ref<PxPoint> PxAngle::getCartesianCoords(double radius, double angle, const rt::Ref<PxPoint>& point) {
    rt::Ref<PxPoint> p = point ? point : PxPoint::get();
    const double a = asRadians(angle);
    p->set_x(radius * std::cos(a));
    p->set_y(radius * std::sin(a));
    return p;
}

// (3, 4) gives 5 and about 53.13. x and y arrive by value, so they may come from the very point
// being overwritten.
rt::Ref<PxPoint> PxAngle::getPolarCoords(double x, double y, const rt::Ref<PxPoint>& point) {
    rt::Ref<PxPoint> p = point ? point : PxPoint::get();
    p->set_x(std::sqrt(x * x + y * y));
    p->set_y(asDegrees(std::atan2(y, x)));
    return p;
}

PX_REGISTER(PxAngle, "pixie.math.PxAngle") {
    using A = PxAngle;
    // Stands for a point that was not passed, so the two coordinate functions take a pooled one.
    // Default arguments in the header do not travel with a function pointer, so they are repeated
    // in this list and both places must agree.
    rt::Dynamic none;
    r.staticProperty("TO_DEG", &A::get_TO_DEG);
    r.staticProperty("TO_RAD", &A::get_TO_RAD);
    r.staticMethod("radiansFromOrigin", &A::radiansFromOrigin);
    r.staticMethod("degreesFromOrigin", &A::degreesFromOrigin);
    r.staticMethod("angleFromOrigin", &A::angleFromOrigin, {rt::Dynamic(false)});
    r.staticMethod("wrapAngle", &A::wrapAngle);
    r.staticMethod("asDegrees", &A::asDegrees);
    r.staticMethod("asRadians", &A::asRadians);
    r.staticMethod("radiansBetween", &A::radiansBetween);
    r.staticMethod("degreesBetween", &A::degreesBetween);
    r.staticMethod("angleBetween", &A::angleBetween, {rt::Dynamic(false)});
    r.staticMethod("radiansBetweenPoint", &A::radiansBetweenPoint);
    r.staticMethod("degreesBetweenPoint", &A::degreesBetweenPoint);
    r.staticMethod("angleBetweenPoint", &A::angleBetweenPoint, {rt::Dynamic(false)});
    r.staticMethod("radiansBetweenMouse", &A::radiansBetweenMouse);
    r.staticMethod("degreesBetweenMouse", &A::degreesBetweenMouse);
    r.staticMethod("angleBetweenMouse", &A::angleBetweenMouse, {rt::Dynamic(false)});
    r.staticMethod("radiansBetweenTouch", &A::radiansBetweenTouch);
    r.staticMethod("degreesBetweenTouch", &A::degreesBetweenTouch);
    r.staticMethod("angleBetweenTouch", &A::angleBetweenTouch, {rt::Dynamic(false)});
    r.staticMethod("angleFromFacing", &A::angleFromFacing, {rt::Dynamic(false)});
    r.staticMethod("getCartesianCoords", &A::getCartesianCoords, {none});
    r.staticMethod("getPolarCoords", &A::getPolarCoords, {none});
}
