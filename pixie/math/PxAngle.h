#pragma once
// Degrees and radians, angles from a position to the mouse, facing angles,
// wrapping into one turn, and polar and cartesian coordinates. Angles are
// radians unless the name says degrees; y grows downwards, so positive
// angles turn clockwise on screen.
//
// Each measurement comes three ways: angle... (radians, or degrees with
// asDegrees), degrees... and radians....
#include "pixie/math/PxPoint.h"
#include "runtime/Reflect.h"

#include <numbers>

class PxObject;
class PxPointer;
class PxSprite;
class PxTouch;

class PxAngle : public rt::Object {
    PX_CLASS(PxAngle, rt::Object)
public:
    static double get_TO_DEG() { return 180 / std::numbers::pi; }
    static double get_TO_RAD() { return std::numbers::pi / 180; }

    static double radiansFromOrigin(double x, double y);
    static double degreesFromOrigin(double x, double y);
    static double angleFromOrigin(double x, double y, bool asDegrees = false);

    // Into [-180, 180] by whole turns; 180 and -180 stay as they are, NaN
    // stays NaN, and an infinite angle (no turn count exists) gives NaN.
    static double wrapAngle(double angle);
    static double asDegrees(double radians) { return radians * get_TO_DEG(); }
    static double asRadians(double degrees) { return degrees * get_TO_RAD(); }

    // From sprite A's pivot (position plus origin) to sprite B's. Null
    // sprites throw.
    static double radiansBetween(PxSprite* spriteA, PxSprite* spriteB);
    static double degreesBetween(PxSprite* spriteA, PxSprite* spriteB);
    static double angleBetween(PxSprite* spriteA, PxSprite* spriteB, bool asDegrees = false);

    // From the sprite's pivot to the point, which goes back to its pool when
    // weak. A null sprite or point throws.
    static double radiansBetweenPoint(PxSprite* sprite, const rt::Ref<PxPoint>& target);
    static double degreesBetweenPoint(PxSprite* sprite, const rt::Ref<PxPoint>& target);
    static double angleBetweenPoint(PxSprite* sprite, const rt::Ref<PxPoint>& target, bool asDegrees = false);

    // From the object's screen position under the default camera to the
    // mouse's screen position; 0 for a null object or without a mouse.
    static double radiansBetweenMouse(PxObject* object);
    static double degreesBetweenMouse(PxObject* object);
    static double angleBetweenMouse(PxObject* object, bool asDegrees = false);

    // The same aimed at a touch's screen position. A null object or touch
    // throws: unlike the mouse, a touch may be missing (getFirst() without
    // touches), and an angle of 0 would send the object right.
    static double radiansBetweenTouch(PxObject* object, PxTouch* touch);
    static double degreesBetweenTouch(PxObject* object, PxTouch* touch);
    static double angleBetweenTouch(PxObject* object, PxTouch* touch, bool asDegrees = false);

    // The direction set's angle (0 for sets that name none).
    static double angleFromFacing(int32_t facing, bool asDegrees = false);

    // The given point, or a new pooled one (the caller puts it back), at
    // radius and angle (degrees) from the origin.
    static rt::Ref<PxPoint> getCartesianCoords(double radius, double angle, const rt::Ref<PxPoint>& point = nullptr);
    // The given or a new point holding (radius, angle in degrees) of (x, y).
    static rt::Ref<PxPoint> getPolarCoords(double x, double y, const rt::Ref<PxPoint>& point = nullptr);

private:
    PxAngle() = default;
    // From the object's screen anchor on the default camera to the pointer.
    static double fromScreenAnchor(PxObject& object, const PxPointer& pointer);
};
