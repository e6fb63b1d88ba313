/*
 * Evaluates one quadratic curve at the tween's `scale` and leaves the result in x and y for the
 * base class to place the object. setMotion() stores the curve, settles the duration and starts
 * the tween.
 */
#include "pixie/tweens/motion/QuadMotion.h"

QuadMotion::QuadMotion(const rt::Dynamic& options, PxTweenManager* manager) : Motion(options, manager) {}
QuadMotion::~QuadMotion() = default;

QuadMotion* QuadMotion::setMotion(double fromX, double fromY, double controlX, double controlY, double toX,
                                  double toY, double durationOrSpeed, bool useDuration) {
    _distance = -1;
    // x and y must be set before the duration is worked out, because get_distance() measures from
    // them; the -1 above makes it measure the new curve.
    x = _fromX = fromX;
    y = _fromY = fromY;
    _controlX = controlX;
    _controlY = controlY;
    _toX = toX;
    _toY = toY;
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return this;
}

double QuadMotion::get_distance() {
    if (_distance >= 0) return _distance;
    return _distance = pxQuadCurveLength(x, y, _controlX, _controlY, _toX, _toY);
}

void QuadMotion::update(double elapsed) {
    Motion::update(elapsed);
    const double s = scale, u = 1 - s;
    // From 0 through control 10 to 20, scale 0.5 gives 0 + 5 + 5 = 10.
    x = _fromX * u * u + 2 * u * s * _controlX + s * s * _toX;
    y = _fromY * u * u + 2 * u * s * _controlY + s * s * _toY;
    if (finished) postUpdate();
}

PX_REGISTER(QuadMotion, "pixie.tweens.motion.QuadMotion") {
    using M = QuadMotion;
    r.property("distance", &M::get_distance);
    r.field("_distance", &M::_distance);
    r.field("_fromX", &M::_fromX);
    r.field("_fromY", &M::_fromY);
    r.field("_toX", &M::_toX);
    r.field("_toY", &M::_toY);
    r.field("_controlX", &M::_controlX);
    r.field("_controlY", &M::_controlY);
    r.method("setMotion", &M::setMotion, {rt::Dynamic(true)});
    r.constructor<rt::Dynamic, PxTweenManager*>({rt::Dynamic(), rt::Dynamic()});
}
