#include "pixie/math/PxMath.h"

#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxRect.h"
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
    return std::floor(value * mult + 0.5) / mult;
}

double PxMath::bound(double value, std::optional<double> min, std::optional<double> max) {
    double lowerBound = min && value < *min ? *min : value;
    return max && lowerBound > *max ? *max : lowerBound;
}

bool PxMath::inBounds(double value, std::optional<double> min, std::optional<double> max) {
    return (!min || value >= *min) && (!max || value <= *max);
}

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
    if (useWorldCoords) return pointInPxRect(std::floor(mouse->x), std::floor(mouse->y), *rect);
    return pointInPxRect(mouse->screenX, mouse->screenY, *rect);
}

namespace {
// The sprite's pivot minus the mouse's screen position. The origin is read by
// name, so any object with one (every sprite) pivots about it.
bool mouseOffset(PxObject* sprite, double& dx, double& dy) {
    PxMouse* mouse = PxG::mouse.get();
    if (!sprite || !mouse) return false;
    double ox = 0, oy = 0;
    if (auto* origin = dynamic_cast<PxPoint*>(rt::getField(sprite, "origin").asObject())) {
        ox = origin->x();
        oy = origin->y();
    }
    dx = sprite->x + ox - mouse->screenX;
    dy = sprite->y + oy - mouse->screenY;
    return true;
}
} // namespace

int32_t PxMath::distanceToMouse(PxObject* sprite) {
    double dx, dy;
    return mouseOffset(sprite, dx, dy) ? rt::toInt(vectorLength(dx, dy)) : 0;
}

bool PxMath::isDistanceToMouseWithin(PxObject* sprite, double distance, bool includeEqual) {
    double dx, dy;
    if (!mouseOffset(sprite, dx, dy)) return false;
    const double q = dx * dx + dy * dy, limit = distance * distance;
    return includeEqual ? q <= limit : q < limit;
}

int32_t PxMath::maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min) {
    int32_t sum = add32(value, amount);
    if (sum > max) return max;
    if (sum <= min) return min;
    return sum;
}

int32_t PxMath::wrap(int32_t value, int32_t min, int32_t max) {
    int32_t range = add32(sub32(max, min), 1);
    if (value < min) {
        double turns = static_cast<double>(sub32(min, value)) / range + 1;
        value = add32(value, mul32(range, rt::toInt(turns)));
    }
    return add32(min, rt::imod(sub32(value, min), range));
}

double PxMath::remapToRange(double value, double start1, double stop1, double start2, double stop2) {
    return start2 + (value - start1) * ((stop2 - start2) / (stop1 - start1));
}

double PxMath::vectorLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

int PxMath::getDecimals(double n) {
    std::string text = rt::numberToString(n);
    auto dot = text.find('.');
    return dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
}

bool PxMath::equal(double a, double b, double diff) { return std::abs(a - b) <= diff; }

double PxMath::fastSin(double n) {
    n *= 0.3183098862;
    if (n > 1) n -= rt::toInt(std::ceil(n)) & ~1;
    else if (n < -1) n += rt::toInt(std::ceil(-n)) & ~1;
    if (n > 0) return n * (3.1 + n * (0.5 + n * (-7.2 + n * 3.6)));
    return n * (3.1 - n * (0.5 + n * (7.2 + n * 3.6)));
}

double PxMath::sinh(double n) { return (std::exp(n) - std::exp(-n)) * 0.5; }

int32_t PxMath::absInt(int32_t n) { return n < 0 ? sub32(0, n) : n; }

PX_REGISTER(PxMath, "pixie.math.PxMath") {
    using M = PxMath;
    const rt::Dynamic dNull, d0(0), dFalse(false), dEps(M::EPSILON);
    r.staticField("MIN_VALUE_FLOAT", &s_minValueFloat);
    r.staticField("MAX_VALUE_FLOAT", &s_maxValueFloat);
    r.staticField("MIN_VALUE_INT", &s_minValueInt);
    r.staticField("MAX_VALUE_INT", &s_maxValueInt);
    r.staticField("SQUARE_ROOT_OF_TWO", &s_squareRootOfTwo);
    r.staticField("EPSILON", &s_epsilon);
    r.staticMethod("roundDecimal", &M::roundDecimal);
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
            if (!rect) throw rt::Error("Null rectangle argument");
            return M::pointInPxRect(px, py, *rect);
        });
    r.staticMethod("distanceToMouse", &M::distanceToMouse);
    r.staticMethod("isDistanceToMouseWithin", &M::isDistanceToMouseWithin, {rt::Dynamic(false)});
    r.staticMethod("mouseInPxRect", +[](bool world, PxRect* rect) { return M::mouseInPxRect(world, rect); });
    r.staticMethod("maxAdd", &M::maxAdd, {d0});
    r.staticMethod("wrap", &M::wrap);
    r.staticMethod("remapToRange", &M::remapToRange);
    r.staticMethod("dotProduct", &M::dotProduct);
    r.staticMethod("vectorLength", &M::vectorLength);
    r.staticMethod("getDecimals", &M::getDecimals);
    r.staticMethod("equal", &M::equal, {dEps});
    r.staticMethod("signOf", &M::signOf);
    r.staticMethod("sameSign", &M::sameSign);
    r.staticMethod("fastSin", &M::fastSin);
    r.staticMethod("fastCos", &M::fastCos);
    r.staticMethod("sinh", &M::sinh);
    r.staticMethod("maxInt", &M::maxInt);
    r.staticMethod("minInt", &M::minInt);
    r.staticMethod("absInt", &M::absInt);
}
