#pragma once
// The one-axis motion rule every moving object applies each update, and
// helpers that aim an object's velocity or acceleration.
#include "pixie/math/PxPoint.h"
#include "runtime/Reflect.h"

class PxObject;
class PxSprite;
class PxTouch;

class PxVelocity : public rt::Object {
    PX_CLASS(PxVelocity, rt::Object)
public:
    // Acceleration wins over drag; drag slows towards 0 and never reverses;
    // max 0 means no limit. NaN acceleration or drag counts as non-zero.
    static double computeVelocity(double velocity, double acceleration, double drag, double max,
                                  double elapsed) noexcept {
        if (acceleration != 0) {
            velocity += acceleration * elapsed;
        } else if (drag != 0) {
            const double d = drag * elapsed;
            if (velocity - d > 0) velocity -= d;
            else if (velocity + d < 0) velocity += d;
            else velocity = 0;
        }
        if (velocity != 0 && max != 0) {
            if (velocity > max) velocity = max;
            else if (velocity < -max) velocity = -max;
        }
        return velocity;
    }

    // A new pooled point (the caller puts it back) of length speed at the
    // angle in degrees.
    static rt::Ref<PxPoint> velocityFromAngle(double angle, double speed);
    // Sets acceleration and speed limits along the angle (radians), the
    // velocity first cleared unless resetVelocity is false.
    static void accelerateFromAngle(PxObject* source, double radians, double acceleration, double maxSpeed,
                                    bool resetVelocity = true);
    // accelerateFromAngle towards the mouse's screen position.
    static void accelerateTowardsMouse(PxObject* source, double acceleration, double maxSpeed);

    // Aim the source's velocity at a target at speed pixels a second; with
    // maxTime (ms) above 0 the speed becomes whatever covers the integer
    // pivot distance in maxTime, truncated. Only the velocity changes.
    static void moveTowardsObject(PxSprite* source, PxSprite* dest, double speed = 60, int32_t maxTime = 0);
    static void moveTowardsMouse(PxObject* source, double speed = 60, int32_t maxTime = 0);
    static void moveTowardsTouch(PxObject* source, PxTouch* touch, double speed = 60, int32_t maxTime = 0);
    // A weak target goes back to its pool once, after both reads.
    static void moveTowardsPoint(PxSprite* source, const rt::Ref<PxPoint>& target, double speed = 60,
                                 int32_t maxTime = 0);

    // accelerateFromAngle towards a target, the velocity cleared.
    static void accelerateTowardsObject(PxSprite* source, PxSprite* dest, double acceleration, double maxSpeed);
    static void accelerateTowardsTouch(PxObject* source, PxTouch* touch, double acceleration, double maxSpeed);
    static void accelerateTowardsPoint(PxSprite* source, const rt::Ref<PxPoint>& target, double acceleration,
                                       double maxSpeed);

    // A new pooled point (the caller puts it back) of length speed in the
    // direction the sprite faces. A null sprite throws.
    static rt::Ref<PxPoint> velocityFromFacing(PxSprite* parent, double speed);

private:
    PxVelocity() = default;
    // velocity = (cos a, sin a) x speed, where speed is replaced by
    // distance / maxTime when maxTime > 0.
    static void move(PxObject* source, double radians, double speed, int32_t maxTime, int32_t distance);
};
