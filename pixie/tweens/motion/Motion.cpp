/*
 * Holds what the moving tweens share: attaching an object, placing it at (x, y), and restoring its
 * immovable flag at the end. A subclass calls update() first, which advances the tween and places
 * the object at the point computed earlier, and then derives a new point from `scale`. The rest is
 * path bookkeeping and the length of a quadratic curve, which the speed-based timings divide by.
 */
#include "pixie/tweens/motion/Motion.h"

#include "pixie/PxObject.h"
#include "pixie/math/PxPoint.h"
#include "runtime/Error.h"

#include <cmath>

Motion::Motion(const rt::Dynamic& options, PxTweenManager* manager) : PxTween(options, manager) {}
Motion::~Motion() = default;

Motion* Motion::setObject(PxObject* object) {
    _object = object;
    if (object) {
        _wasObjectImmovable = object->immovable;
        object->set_immovable(true);
    }
    return this;
}

void Motion::update(double elapsed) {
    PxTween::update(elapsed);
    postUpdate();
}

void Motion::postUpdate() {
    // Held: setPosition is virtual and may reach back into this tween.
    if (rt::Ref<PxObject> object = _object) object->setPosition(x, y);
}

void Motion::onEnd() {
    if (rt::Ref<PxObject> object = _object) object->set_immovable(_wasObjectImmovable);
    PxTween::onEnd();
}

// With no field given, a match on the object is enough; otherwise only "x" and "y" count, the two
// values a motion drives.
bool Motion::isTweenOf(const rt::Dynamic& object, const std::optional<std::string>& field) {
    return _object && object.asObject() == _object.get() && (!field || *field == "x" || *field == "y");
}

void Motion::destroy() {
    PxTween::destroy();
    _object = nullptr;
}

Motion::PointRef Motion::pathPoint(const PathPoints& points, int32_t index) {
    if (!points || points->items.empty()) throw rt::Error("No points have been added to the path yet.");
    // With 5 points, index 7 gives point 2. The remainder keeps the sign of the index, so -1 stays
    // -1.
    return points->at(index % points->length());
}

// The value not given is derived from the length: 300 at speed 100 lasts 3, and 300 over a
// duration of 2 gives speed 150.
void Motion::setPathTiming(double length, double durationOrSpeed, bool useDuration, double& speed) {
    if (useDuration) {
        duration = durationOrSpeed;
        speed = length / durationOrSpeed;
    } else {
        duration = length / durationOrSpeed;
        speed = durationOrSpeed;
    }
}

// `held` carries addresses of the caller's references so that they can be set to null here. The
// array itself stays, emptied.
void Motion::putPathPoints(const PathPoints& points, std::initializer_list<PointRef*> held) {
    if (points) {
        for (const PointRef& p : points->items)
            if (p) p->put();
        points->items.clear();
    }
    for (PointRef* p : held) {
        if (*p) (*p)->put();
        *p = nullptr;
    }
}

rt::Ref<rt::Array> Motion::numberList(const std::vector<double>& values) {
    return rt::toDynamic(values).asArray();
}

namespace {
// The curve's length as a sum of short chords: for the curves whose closed
// form divides by zero (a control point on the start, or a curve that runs
// back along its own line).
double chordLength(double x0, double y0, double x1, double y1, double x2, double y2) {
    constexpr int kSteps = 4096;
    double length = 0, px = x0, py = y0;
    for (int i = 1; i <= kSteps; ++i) {
        const double t = double(i) / kSteps, u = 1 - t;
        const double qx = u * u * x0 + 2 * u * t * x1 + t * t * x2;
        const double qy = u * u * y0 + 2 * u * t * y1 + t * t * y2;
        length += std::hypot(qx - px, qy - py);
        px = qx;
        py = qy;
    }
    return length;
}
} // namespace

double pxQuadCurveLength(double x0, double y0, double x1, double y1, double x2, double y2) {
    const double ax = x0 - 2 * x1 + x2, ay = y0 - 2 * y1 + y2;
    const double bx = 2 * x1 - 2 * x0, by = 2 * y1 - 2 * y0;
    // The speed along the curve at t is sqrt(A*t*t + B*t + C), and the length is its integral from
    // 0 to 1. S and Q below are twice the speed at the end and at the start.
    const double A = 4 * (ax * ax + ay * ay);
    const double B = 4 * (ax * bx + ay * by);
    const double C = bx * bx + by * by;
    // No bend: the closed form below divides by zero, the segment does not.
    if (A == 0) return std::sqrt(C);
    const double S = 2 * std::sqrt(A + B + C);
    const double R = std::sqrt(A);
    const double T = 2 * A * R;
    const double Q = 2 * std::sqrt(C);
    const double K = B / R;
    const double length =
        (T * S + R * B * (S - Q) + (4 * C * A - B * B) * std::log((2 * R + K + S) / (K + Q))) / (4 * T);
    // From (0,0) through (10,0) back to (0,0), K + Q is 0 and the closed form gives NaN; the
    // chords measure 5 out and 5 back, 10 in all.
    return std::isfinite(length) ? length : chordLength(x0, y0, x1, y1, x2, y2);
}

PX_REGISTER(Motion, "pixie.tweens.motion.Motion") {
    r.field("x", &Motion::x);
    r.field("y", &Motion::y);
    r.field("_object", &Motion::_object);
    r.field("_wasObjectImmovable", &Motion::_wasObjectImmovable);
    r.method("setObject", &Motion::setObject);
    r.method("postUpdate", &Motion::postUpdate);
    r.constructor<rt::Dynamic, PxTweenManager*>({rt::Dynamic(), rt::Dynamic()});
}
