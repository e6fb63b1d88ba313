/*
 * Implements the numeric helpers and the sprite distance queries, and registers them for scripts.
 * The distance queries share one path: betweenPivots, toPoint or pointerOffset builds an Offset,
 * then either its length is truncated to whole pixels or within compares its square with the
 * squared limit. A null sprite or point throws in the sprite and point queries, while the mouse
 * and touch queries answer 0 or false. Scripts mostly reach the same functions directly, with
 * small adapters where an argument may be null.
 */
#include "pixie/math/PxMath.h"

#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/math/PxPoint.h"
#include "runtime/Error.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/touch/PxTouch.h"
#include "pixie/math/PxRect.h"
#include "pixie/math/PxSpritePivot.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Callback.h"
#include "runtime/Num.h"

#include <cmath>

namespace {
// 32-bit wrapping arithmetic without undefined behaviour.
int32_t add32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t sub32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t mul32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

// The constants by name; writing them changes only these copies.
double s_minValueFloat = PxMath::MIN_VALUE_FLOAT;
double s_maxValueFloat = PxMath::MAX_VALUE_FLOAT;
int32_t s_minValueInt = PxMath::MIN_VALUE_INT;
int32_t s_maxValueInt = PxMath::MAX_VALUE_INT;
double s_squareRootOfTwo = PxMath::SQUARE_ROOT_OF_TWO;
double s_epsilon = PxMath::EPSILON;

// Anything that is not a number, null included, becomes "no bound", which is how a script leaves
// one end open.
std::optional<double> optNumber(const rt::Dynamic& v) {
    if (v.isNumber()) return v.asFloat();
    return std::nullopt;
}
} // namespace

double PxMath::roundDecimal(double value, int precision) {
    double mult = 1;
    // Past 308 steps the multiplier is infinite and stays so: stop there
    // rather than loop up to two billion times for a huge precision.
    for (int i = 0; i < precision && !std::isinf(mult); ++i) mult *= 10;
    // Adding a half before floor settles ties upward: -1.25 at precision 1 becomes -12.5, then
    // -12, and returns -1.2.
    return std::floor(value * mult + 0.5) / mult;
}

// With min 10 and max 3, a value of 5 is first raised to 10 and then cut to 3. NaN fails both
// comparisons and comes back unchanged.
double PxMath::bound(double value, std::optional<double> min, std::optional<double> max) {
    double lowerBound = min && value < *min ? *min : value;
    return max && lowerBound > *max ? *max : lowerBound;
}

// Both ends are inclusive and a missing one leaves its side open. NaN fails whichever bound is
// given.
bool PxMath::inBounds(double value, std::optional<double> min, std::optional<double> max) {
    return (!min || value >= *min) && (!max || value <= *max);
}

// The number is truncated first, so 3.9 counts as odd. Testing the low bit also works for
// negatives, where the remainder of -3 by 2 would be -1 rather than 1.
bool PxMath::isOdd(double n) { return (rt::toInt(n) & 1) != 0; }
bool PxMath::isEven(double n) { return (rt::toInt(n) & 1) == 0; }

int PxMath::numericComparison(double num1, double num2) {
    if (num2 > num1) return -1;
    if (num2 < num1) return 1;
    return 0;
}

bool PxMath::pointInCoordinates(double pointX, double pointY, double rectX, double rectY, double rectWidth,
                                double rectHeight) {
    return pointX >= rectX && pointX <= rectX + rectWidth && pointY >= rectY && pointY <= rectY + rectHeight;
}

bool PxMath::pointInPxRect(double pointX, double pointY, const PxRect& rect) {
    return pointInCoordinates(pointX, pointY, rect.x, rect.y, rect.width, rect.height);
}

bool PxMath::pointInRectangle(double pointX, double pointY, const platform::Rectangle& rect) {
    return pointX >= rect.x && pointX <= rect.right() && pointY >= rect.y && pointY <= rect.bottom();
}

bool PxMath::mouseInPxRect(bool useWorldCoords, const PxRect* rect) {
    if (!rect) return true;
    PxMouse* mouse = PxG::mouse.get();
    if (!mouse) return false;
    // Flooring puts a world position of 10.7 at 10, still inside a rectangle whose right edge is
    // 10. Screen positions are compared as they are.
    if (useWorldCoords) return pointInPxRect(std::floor(mouse->x), std::floor(mouse->y), *rect);
    return pointInPxRect(mouse->screenX, mouse->screenY, *rect);
}

int32_t PxMath::maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min) {
    int32_t sum = add32(value, amount);
    // max is tested before min, which matters if they cross: with max 3 and min 5, a sum of 4
    // gives 3 but a sum of 2 gives 5.
    if (sum > max) return max;
    if (sum <= min) return min;
    return sum;
}

int32_t PxMath::wrap(int32_t value, int32_t min, int32_t max) {
    // Both ends belong to the range, hence the extra 1: 0 to 3 holds four values.
    int32_t range = add32(sub32(max, min), 1);
    if (value < min) {
        // Lifts a low value by enough whole ranges that the remainder below is taken from a
        // non-negative number. Wrapping -5 into 0 to 3: 5 / 4 + 1 is 2.25, truncated to 2, so the
        // value becomes -5 + 8 = 3. Dividing as doubles leaves a zero range for imod to report.
        double turns = static_cast<double>(sub32(min, value)) / range + 1;
        value = add32(value, mul32(range, rt::toInt(turns)));
    }
    return add32(min, rt::imod(sub32(value, min), range));
}

double PxMath::remapToRange(double value, double start1, double stop1, double start2, double stop2) {
    // Maps 5 from 0..10 onto 100..200 as 100 + 5 * 10 = 150. Nothing is clamped, so 15 gives 250.
    // start1 and stop1 must differ, since their difference is the divisor.
    return start2 + (value - start1) * ((stop2 - start2) / (stop1 - start1));
}

double PxMath::vectorLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

int PxMath::getDecimals(double n) {
    std::string text = rt::numberToString(n);
    auto dot = text.find('.');
    // Counts the characters after the dot: 1.25 gives 2, and text without a dot gives 0.
    return dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
}

// The tolerance is inclusive, so a diff of 0 still accepts identical finite values.
bool PxMath::equal(double a, double b, double diff) { return std::abs(a - b) <= diff; }

double PxMath::fastSin(double n) {
    // Measures the angle in half turns, which makes a full period 2. The folding below then leaves
    // n between -1 and 1: 2.5 becomes 0.5, and 1.5 becomes -0.5.
    n *= 0.3183098862;
    // Whole turns come off in floating point: an int would wrap past 2^31
    // and leave n outside the polynomial's range. Infinity folds to NaN.
    if (n > 1) n -= std::floor(std::ceil(n) / 2) * 2;
    else if (n < -1) n += std::floor(std::ceil(-n) / 2) * 2;
    // At n = 0.5, a quarter turn, the bracket comes to 2 and the result to 1; at n = 1 the
    // coefficients cancel to 0. The negative branch flips the signs of the odd inner terms to
    // mirror this curve, so -0.5 gives -1.
    if (n > 0) return n * (3.1 + n * (0.5 + n * (-7.2 + n * 3.6)));
    return n * (3.1 - n * (0.5 + n * (7.2 + n * 3.6)));
}

double PxMath::sinh(double n) { return (std::exp(n) - std::exp(-n)) * 0.5; }

// -2147483648 has no positive counterpart in 32 bits; sub32 wraps and returns it unchanged.
int32_t PxMath::absInt(int32_t n) { return n < 0 ? sub32(0, n) : n; }

namespace {
struct Offset {
    double dx, dy;
    double squared() const { return dx * dx + dy * dy; }
};

const PxSprite& needSprite(const PxSprite* sprite) {
    if (!sprite) throw rt::Error("Null sprite argument");
    return *sprite;
}

// The sprite's pivot minus the point.
Offset fromPivot(const PxSprite& sprite, double px, double py) { return {pxPivotX(sprite) - px, pxPivotY(sprite) - py}; }

// Measured from (0, 0), b's offset is simply its pivot position, which then serves as the point a
// is measured from. The result points from b to a; callers use only its length.
Offset betweenPivots(const PxSprite* a, const PxSprite* b) {
    const PxSprite& other = needSprite(b);
    const Offset pivotB = fromPivot(other, 0, 0);
    return fromPivot(needSprite(a), pivotB.dx, pivotB.dy);
}

// Read first, then given back when weak.
Offset toPoint(const PxSprite* sprite, const rt::Ref<PxBasePoint>& target) {
    const PxSprite& s = needSprite(sprite);
    if (!target) throw rt::Error("Null point argument");
    const Offset d = fromPivot(s, target->x(), target->y());
    // Nothing may read target after this: the pool can hand the point out again with other
    // coordinates.
    target->putWeak();
    return d;
}

// Squaring spares the root but also drops the sign, so a distance of -5 acts like 5. An offset of
// (3, 4) against 5 compares 25 with 25, and includeEqual decides.
bool within(const Offset& d, double distance, bool includeEqual) {
    const double limit = distance * distance;
    return includeEqual ? d.squared() <= limit : d.squared() < limit;
}
// Pointers measure from the object's pivot too: a sprite's origin, or its
// corner for any other object. No pointer gives 0 and false.
bool pointerOffset(const PxObject* object, const PxPointer* pointer, Offset& d) {
    // d is left unset on this path, so callers must check the result before reading it.
    if (!object || !pointer) return false;
    if (auto* sprite = dynamic_cast<const PxSprite*>(object)) {
        d = fromPivot(*sprite, pointer->screenX, pointer->screenY);
    } else {
        d = {object->x - pointer->screenX, object->y - pointer->screenY};
    }
    return true;
}

int32_t distanceTo(const PxObject* object, const PxPointer* pointer) {
    Offset d;
    return pointerOffset(object, pointer, d) ? rt::toInt(PxMath::vectorLength(d.dx, d.dy)) : 0;
}

bool isWithin(const PxObject* object, const PxPointer* pointer, double distance, bool includeEqual) {
    Offset d;
    // The order matters: && keeps within from reading d when there was no object or pointer to
    // fill it.
    return pointerOffset(object, pointer, d) && within(d, distance, includeEqual);
}
} // namespace

int32_t PxMath::distanceBetween(const PxSprite* a, const PxSprite* b) {
    const Offset d = betweenPivots(a, b);
    // Truncates rather than rounds: an offset of (2, 2) has length 2.83 and gives 2.
    return rt::toInt(vectorLength(d.dx, d.dy));
}

bool PxMath::isDistanceWithin(const PxSprite* a, const PxSprite* b, double distance, bool includeEqual) {
    return within(betweenPivots(a, b), distance, includeEqual);
}

int32_t PxMath::distanceToPoint(const PxSprite* sprite, const rt::Ref<PxBasePoint>& target) {
    const Offset d = toPoint(sprite, target);
    return rt::toInt(vectorLength(d.dx, d.dy));
}

bool PxMath::isDistanceToPointWithin(const PxSprite* sprite, const rt::Ref<PxBasePoint>& target, double distance,
                                     bool includeEqual) {
    return within(toPoint(sprite, target), distance, includeEqual);
}

int32_t PxMath::distanceToMouse(PxObject* sprite) { return distanceTo(sprite, PxG::mouse.get()); }

bool PxMath::isDistanceToMouseWithin(PxObject* sprite, double distance, bool includeEqual) {
    return isWithin(sprite, PxG::mouse.get(), distance, includeEqual);
}

int32_t PxMath::distanceToTouch(PxObject* sprite, PxTouch* touch) { return distanceTo(sprite, touch); }

bool PxMath::isDistanceToTouchWithin(PxObject* sprite, PxTouch* touch, double distance, bool includeEqual) {
    return isWithin(sprite, touch, distance, includeEqual);
}

PX_REGISTER(PxMath, "pixie.math.PxMath") {
    using M = PxMath;
    // Defaults fill the trailing parameters, so the single d0 given to maxAdd is its min.
    const rt::Dynamic dNull, d0(0), dFalse(false), dEps(M::EPSILON);
    r.staticField("MIN_VALUE_FLOAT", &s_minValueFloat);
    r.staticField("MAX_VALUE_FLOAT", &s_maxValueFloat);
    r.staticField("MIN_VALUE_INT", &s_minValueInt);
    r.staticField("MAX_VALUE_INT", &s_maxValueInt);
    r.staticField("SQUARE_ROOT_OF_TWO", &s_squareRootOfTwo);
    r.staticField("EPSILON", &s_epsilon);
    r.staticMethod("roundDecimal", &M::roundDecimal);
    // The adapter turns script values into optional bounds; inBounds below needs the same.
    r.staticMethod(
        "bound", +[](double v, rt::Dynamic min, rt::Dynamic max) { return M::bound(v, optNumber(min), optNumber(max)); },
        {dNull, dNull});
    r.staticMethod("lerp", &M::lerp);
    r.staticMethod(
        "inBounds",
        +[](double v, rt::Dynamic min, rt::Dynamic max) { return M::inBounds(v, optNumber(min), optNumber(max)); },
        {dNull, dNull});
    r.staticMethod("isOdd", &M::isOdd);
    r.staticMethod("isEven", &M::isEven);
    r.staticMethod("numericComparison", &M::numericComparison);
    r.staticMethod("pointInCoordinates", &M::pointInCoordinates);
    r.staticMethod(
        "pointInPxRect", +[](double px, double py, PxRect* rect) {
            // The C++ function takes a reference, so null has to be refused before the
            // dereference. mouseInPxRect further down passes its pointer on, because null has a
            // meaning there.
            if (!rect) throw rt::Error("Null rectangle argument");
            return M::pointInPxRect(px, py, *rect);
        });
    r.staticMethod("distanceToMouse", &M::distanceToMouse);
    r.staticMethod("isDistanceToMouseWithin", &M::isDistanceToMouseWithin, {rt::Dynamic(false)});
    r.staticMethod("distanceToTouch", &M::distanceToTouch);
    r.staticMethod("isDistanceToTouchWithin", &M::isDistanceToTouchWithin, {rt::Dynamic(false)});
    r.staticMethod("mouseInPxRect", +[](bool world, PxRect* rect) { return M::mouseInPxRect(world, rect); });
    r.staticMethod("maxAdd", &M::maxAdd, {d0});
    r.staticMethod("wrap", &M::wrap);
    r.staticMethod("remapToRange", &M::remapToRange);
    r.staticMethod("dotProduct", &M::dotProduct);
    r.staticMethod("vectorLength", &M::vectorLength);
    r.staticMethod("getDecimals", &M::getDecimals);
    // The default tolerance comes from the compile-time constant, so a script that writes the
    // EPSILON field does not change it.
    r.staticMethod("equal", &M::equal, {dEps});
    r.staticMethod("signOf", &M::signOf);
    r.staticMethod("sameSign", &M::sameSign);
    r.staticMethod("fastSin", &M::fastSin);
    r.staticMethod("fastCos", &M::fastCos);
    r.staticMethod("sinh", &M::sinh);
    r.staticMethod("maxInt", &M::maxInt);
    r.staticMethod("minInt", &M::minInt);
    r.staticMethod("absInt", &M::absInt);
    r.staticMethod("distanceBetween", &M::distanceBetween);
    r.staticMethod("isDistanceWithin", &M::isDistanceWithin, {dFalse});
    r.staticMethod("distanceToPoint", &M::distanceToPoint);
    r.staticMethod("isDistanceToPointWithin", &M::isDistanceToPointWithin, {dFalse});
}
