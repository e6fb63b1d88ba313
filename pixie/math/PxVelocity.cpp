/*
 * Turns a heading and a magnitude into x and y components for moving objects. The move family
 * takes the heading from PxAngle and, for a time limit, the distance from PxMath, then passes both
 * to move, which writes the velocity. The accelerate family ends in accelerateFromAngle, which
 * writes acceleration and speed limits instead. Nothing is remembered between calls: the heading
 * is the one at the time of the call, so following a moving target takes repeated calls.
 */
#include "pixie/math/PxVelocity.h"

#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/input/touch/PxTouch.h"
#include "pixie/math/PxAngle.h"
#include "pixie/math/PxMath.h"
#include "pixie/util/PxDirectionFlags.h"
#include "runtime/Error.h"
#include "runtime/Num.h"
#include "runtime/Callback.h"

#include <cmath>

rt::Ref<PxPoint> PxVelocity::velocityFromAngle(double angle, double speed) {
    const double a = PxAngle::asRadians(angle);
    return PxPoint::get(std::cos(a) * speed, std::sin(a) * speed);
}

void PxVelocity::accelerateFromAngle(PxObject* source, double radians, double acceleration, double maxSpeed,
                                     bool resetVelocity) {
    // A destroyed object has no motion points left.
    if (!source || !source->velocity) return;
    const double c = std::cos(radians), s = std::sin(radians);
    // Old motion would otherwise add to the new heading and bend the path.
    if (resetVelocity) source->velocity->set(0, 0);
    source->acceleration->set(c * acceleration, s * acceleration);
    // Limits are magnitudes, hence the absolute values: heading left with maxSpeed 200 gives an x
    // limit of 200, not -200. Acceleration and limits share the same factors, so from rest both
    // axes reach their limits together and the direction holds.
    source->maxVelocity->set(std::abs(c * maxSpeed), std::abs(s * maxSpeed));
}

void PxVelocity::accelerateTowardsMouse(PxObject* source, double acceleration, double maxSpeed) {
    // The heading is worked out before accelerateFromAngle tests source, so a null source reaches
    // PxAngle first.
    accelerateFromAngle(source, PxAngle::radiansBetweenMouse(source), acceleration, maxSpeed, true);
}

void PxVelocity::move(PxObject* source, double radians, double speed, int32_t maxTime, int32_t distance) {
    // Milliseconds become seconds in floating point, then the speed is cut to a whole number: 100
    // pixels in 3000 ms gives 33, not 33.33. Anything under one pixel a second becomes 0, and the
    // object stands still.
    if (maxTime > 0) speed = rt::toInt(distance / (maxTime / 1000.0));
    // A destroyed object has no motion points left.
    if (!source || !source->velocity) return;
    source->velocity->set_x(std::cos(radians) * speed);
    source->velocity->set_y(std::sin(radians) * speed);
}

// The distances are only needed for a time limit; they are measured only
// then, as they can throw or put a weak point back.
void PxVelocity::moveTowardsObject(PxSprite* source, PxSprite* dest, double speed, int32_t maxTime) {
    const double a = PxAngle::radiansBetween(source, dest);
    move(source, a, speed, maxTime, maxTime > 0 ? PxMath::distanceBetween(source, dest) : 0);
}

void PxVelocity::moveTowardsMouse(PxObject* source, double speed, int32_t maxTime) {
    const double a = PxAngle::radiansBetweenMouse(source);
    move(source, a, speed, maxTime, maxTime > 0 ? PxMath::distanceToMouse(source) : 0);
}

void PxVelocity::moveTowardsTouch(PxObject* source, PxTouch* touch, double speed, int32_t maxTime) {
    const double a = PxAngle::radiansBetweenTouch(source, touch);
    move(source, a, speed, maxTime, maxTime > 0 ? PxMath::distanceToTouch(source, touch) : 0);
}

void PxVelocity::moveTowardsPoint(PxSprite* source, const rt::Ref<PxPoint>& target, double speed, int32_t maxTime) {
    if (!target) throw rt::Error("Null point argument");
    // Both reads take a pooled copy, so a weak target is given back once
    // and a call every frame allocates nothing.
    rt::Ref<PxPoint> copy = PxPoint::get(target->x(), target->y());
    const double a = PxAngle::radiansBetweenPoint(source, copy);
    const int32_t distance = maxTime > 0 ? PxMath::distanceToPoint(source, copy) : 0;
    // Both measurements are plain numbers by now, so neither point is needed for the move itself.
    copy->put();
    target->putWeak();
    move(source, a, speed, maxTime, distance);
}

void PxVelocity::accelerateTowardsObject(PxSprite* source, PxSprite* dest, double acceleration, double maxSpeed) {
    accelerateFromAngle(source, PxAngle::radiansBetween(source, dest), acceleration, maxSpeed, true);
}

void PxVelocity::accelerateTowardsTouch(PxObject* source, PxTouch* touch, double acceleration, double maxSpeed) {
    accelerateFromAngle(source, PxAngle::radiansBetweenTouch(source, touch), acceleration, maxSpeed, true);
}

void PxVelocity::accelerateTowardsPoint(PxSprite* source, const rt::Ref<PxPoint>& target, double acceleration,
                                        double maxSpeed) {
    // The target is read by a single call here, so it needs no pooled copy as in moveTowardsPoint.
    accelerateFromAngle(source, PxAngle::radiansBetweenPoint(source, target), acceleration, maxSpeed, true);
}

rt::Ref<PxPoint> PxVelocity::velocityFromFacing(PxSprite* parent, double speed) {
    if (!parent) throw rt::Error("Null sprite argument");
    // The facing flags become degrees first, the unit velocityFromAngle expects.
    return velocityFromAngle(PxDirectionFlags::get_degrees(parent->facing), speed);
}

PX_REGISTER(PxVelocity, "pixie.math.PxVelocity") {
    using V = PxVelocity;
    // Pointers to functions carry no default arguments, so these repeat the 60 and 0 of the header
    // and must change with them.
    const rt::Dynamic speed(60), noLimit(0);
    r.staticMethod("moveTowardsObject", &V::moveTowardsObject, {speed, noLimit});
    r.staticMethod("accelerateTowardsObject", &V::accelerateTowardsObject);
    r.staticMethod("moveTowardsMouse", &V::moveTowardsMouse, {speed, noLimit});
    r.staticMethod("moveTowardsTouch", &V::moveTowardsTouch, {speed, noLimit});
    r.staticMethod("accelerateTowardsTouch", &V::accelerateTowardsTouch);
    r.staticMethod("moveTowardsPoint", &V::moveTowardsPoint, {speed, noLimit});
    r.staticMethod("accelerateTowardsPoint", &V::accelerateTowardsPoint);
    r.staticMethod("velocityFromAngle", &V::velocityFromAngle);
    r.staticMethod("velocityFromFacing", &V::velocityFromFacing);
    // The unary plus turns the lambda into a plain function pointer, whose type lacks the noexcept
    // of computeVelocity.
    r.staticMethod("computeVelocity", +[](double v, double a, double d, double m, double e) {
        return V::computeVelocity(v, a, d, m, e);
    });
    r.staticMethod("accelerateFromAngle", &V::accelerateFromAngle, {rt::Dynamic(true)});
    r.staticMethod("accelerateTowardsMouse", &V::accelerateTowardsMouse);
}
