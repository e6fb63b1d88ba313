/*
 * Evaluates a cubic Bezier curve separately for x and y, with the tween's scale as the curve
 * parameter. setMotion() stores the four points and places x and y on the first; update() moves
 * scale through the base, then recomputes both.
 */
#include "pixie/tweens/motion/CubicMotion.h"

CubicMotion::CubicMotion(const rt::Dynamic& options, PxTweenManager* manager) : Motion(options, manager) {}
CubicMotion::~CubicMotion() = default;

CubicMotion* CubicMotion::setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY,
                                    double toX, double toY, double newDuration) {
    _fromX = fromX;
    _fromY = fromY;
    _aX = aX;
    _aY = aY;
    _bX = bX;
    _bY = bY;
    _toX = toX;
    _toY = toY;
    x = fromX;
    y = fromY;
    duration = newDuration;
    start();
    return this;
}

namespace {
double cubicAt(double t, double from, double a, double b, double to) {
    // The curve expanded in powers of t. At t = 0 only from remains, and at t = 1 the terms cancel
    // to leave to. With points 0, 0, 10, 10 and t = 0.5 it is -2.5 + 7.5 = 5.
    return t * t * t * (to + 3 * (a - b) - from) + 3 * t * t * (from - 2 * a + b) + 3 * t * (a - from) + from;
}
} // namespace

void CubicMotion::update(double elapsed) {
    Motion::update(elapsed);
    x = cubicAt(scale, _fromX, _aX, _bX, _toX);
    y = cubicAt(scale, _fromY, _aY, _bY, _toY);
    if (finished) postUpdate();
}

PX_REGISTER(CubicMotion, "pixie.tweens.motion.CubicMotion") {
    using M = CubicMotion;
    r.field("_fromX", &M::_fromX);
    r.field("_fromY", &M::_fromY);
    r.field("_toX", &M::_toX);
    r.field("_toY", &M::_toY);
    r.field("_aX", &M::_aX);
    r.field("_aY", &M::_aY);
    r.field("_bX", &M::_bX);
    r.field("_bY", &M::_bY);
    r.method("setMotion", &M::setMotion);
    r.constructor<rt::Dynamic, PxTweenManager*>({rt::Dynamic(), rt::Dynamic()});
}
