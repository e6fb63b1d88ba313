#pragma once
// The one-axis motion rule every moving object applies each update, and
// helpers that aim an object's velocity or acceleration.
#include "pixie/math/PxPoint.h"
#include "runtime/Reflect.h"

class PxObject;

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

    // TODO: moveTowardsObject, accelerateTowardsObject, moveTowardsMouse,
    // moveTowardsTouch, accelerateTowardsTouch, moveTowardsPoint,
    // accelerateTowardsPoint and velocityFromFacing come with PxSprite
    // (pivot and facing) and PxTouch, which they read.

private:
    PxVelocity() = default;
};
