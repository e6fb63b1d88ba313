#pragma once
// Static numeric helpers: clamping and interpolation, integer wrapping,
// range remapping, rounding to decimals, point-in-rectangle tests, a cheap
// sine and cosine, and a few integer helpers. Pure functions; no instances.
//
// Integers are 32-bit and wrap like the runtime's; int(x) truncates toward
// zero (rt::toInt).
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>

namespace platform {
struct Rectangle;
}
class PxRect;
class PxObject;
class PxTouch;
class PxSprite;
class PxBasePoint;

class PxMath : public rt::Object {
    PX_CLASS(PxMath, rt::Object)
public:
    static constexpr double MIN_VALUE_FLOAT = 5e-324;
    static constexpr double MAX_VALUE_FLOAT = 1.79e+308;
    static constexpr int32_t MIN_VALUE_INT = -2147483647;
    static constexpr int32_t MAX_VALUE_INT = 2147483647;
    static constexpr double SQUARE_ROOT_OF_TWO = 1.41421356237;
    static constexpr double EPSILON = 1e-7;

    // Halves round toward positive infinity; precision <= 0 rounds to whole.
    static double roundDecimal(double value, int precision);
    // max is applied last, so min > max gives max.
    static double bound(double value, std::optional<double> min = std::nullopt, std::optional<double> max = std::nullopt);
    static double lerp(double a, double b, double ratio) { return a + ratio * (b - a); }
    static bool inBounds(double value, std::optional<double> min = std::nullopt, std::optional<double> max = std::nullopt);
    static bool isOdd(double n);
    static bool isEven(double n);
    // Fits an ascending sort; NaN compares as equal.
    static int numericComparison(double num1, double num2);
    // All four edges count as inside.
    static bool pointInCoordinates(double pointX, double pointY, double rectX, double rectY, double rectWidth,
                                   double rectHeight);
    static bool pointInPxRect(double pointX, double pointY, const PxRect& rect);
    static bool pointInRectangle(double pointX, double pointY, const platform::Rectangle& rect);
    // The mouse in world or screen coordinates inside rect; a null rect is
    // true, and without a mouse (before PxG is set up) nothing is inside.
    static bool mouseInPxRect(bool useWorldCoords, const PxRect* rect);
    // From the sprite's pivot (position plus its `origin`; an object without
    // one pivots at its position) to the mouse's screen position, truncated
    // to an integer. 0 without a sprite or a mouse.
    static int32_t distanceToMouse(PxObject* sprite);
    // The squared distance against distance²; false without a sprite or a
    // mouse.
    static bool isDistanceToMouseWithin(PxObject* sprite, double distance, bool includeEqual = false);
    // The same against a touch's screen position; 0 and false without a
    // sprite or a touch.
    static int32_t distanceToTouch(PxObject* sprite, PxTouch* touch);
    static bool isDistanceToTouchWithin(PxObject* sprite, PxTouch* touch, double distance, bool includeEqual = false);
    static int32_t maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min = 0);
    // Wraps value into [min, max]; throws "Mod by 0 Error." when max = min - 1.
    static int32_t wrap(int32_t value, int32_t min, int32_t max);
    static double remapToRange(double value, double start1, double stop1, double start2, double stop2);
    static double dotProduct(double ax, double ay, double bx, double by) { return ax * bx + ay * by; }
    static double vectorLength(double dx, double dy);
    // Digits after the point in the number's standard text form ("%.15g").
    static int getDecimals(double n);
    static bool equal(double a, double b, double diff = EPSILON);
    static int signOf(double n) { return n < 0 ? -1 : 1; }
    static bool sameSign(double a, double b) { return signOf(a) == signOf(b); }
    // Polynomial sine: exact at 0 and +-pi/2, error up to about 0.0011.
    static double fastSin(double n);
    static double fastCos(double n) { return fastSin(n + 1.570796327); }
    static double sinh(double n);
    static int32_t maxInt(int32_t a, int32_t b) { return a > b ? a : b; }
    static int32_t minInt(int32_t a, int32_t b) { return a < b ? a : b; }
    static int32_t absInt(int32_t n);

    // Distances from a sprite's pivot (x + origin.x, y + origin.y), never
    // from its corner or hitbox centre; whole pixels truncate. The "within"
    // tests compare squares and take no root. A weak target point goes back
    // to its pool once read. Null sprites and points throw.
    static int32_t distanceBetween(const PxSprite* spriteA, const PxSprite* spriteB);
    static bool isDistanceWithin(const PxSprite* spriteA, const PxSprite* spriteB, double distance,
                                 bool includeEqual = false);
    static int32_t distanceToPoint(const PxSprite* sprite, const rt::Ref<PxBasePoint>& target);
    static bool isDistanceToPointWithin(const PxSprite* sprite, const rt::Ref<PxBasePoint>& target, double distance,
                                        bool includeEqual = false);

private:
    PxMath() = default;
};
