/*
 * Turns the tween's scale into an angle, and the angle into a point on a circle. setMotion() fixes
 * the starting point and the duration before the clock starts; update() recomputes the point from
 * the scale the base has just moved.
 */
#include "pixie/tweens/motion/CircularMotion.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
}

CircularMotion::CircularMotion(const rt::Dynamic& options, PxTweenManager* manager) : Motion(options, manager) {}
CircularMotion::~CircularMotion() = default;

CircularMotion* CircularMotion::setMotion(double centerX, double centerY, double radius, double startAngle,
                                          bool clockwise, double durationOrSpeed, bool useDuration) {
    _centerX = centerX;
    _centerY = centerY;
    _radius = radius;
    // The sign is flipped because y grows downward: 90 degrees becomes -pi/2, whose sine of -1
    // puts the point above the centre.
    angle = _angleStart = startAngle * kPi / -180;
    _angleFinish = clockwise ? kPi * 2 : -kPi * 2;
    x = _centerX + std::cos(_angleStart) * _radius;
    y = _centerY + std::sin(_angleStart) * _radius;
    // The circumference depends on _radius, set above. A radius of 100 at speed 200 takes about
    // 628.3 / 200 = 3.14 seconds.
    duration = useDuration ? durationOrSpeed : get_circumference() / durationOrSpeed;
    start();
    return this;
}

double CircularMotion::get_circumference() const { return kPi * 2 * _radius; }

void CircularMotion::update(double elapsed) {
    Motion::update(elapsed);
    angle = _angleStart + _angleFinish * scale;
    x = _centerX + std::cos(angle) * _radius;
    y = _centerY + std::sin(angle) * _radius;
    // Comes last so that postUpdate() runs with the final x and y.
    if (finished) postUpdate();
}

PX_REGISTER(CircularMotion, "pixie.tweens.motion.CircularMotion") {
    using M = CircularMotion;
    r.field("angle", &M::angle);
    r.property("circumference", &M::get_circumference);
    r.field("_centerX", &M::_centerX);
    r.field("_centerY", &M::_centerY);
    r.field("_radius", &M::_radius);
    r.field("_angleStart", &M::_angleStart);
    r.field("_angleFinish", &M::_angleFinish);
    r.method("setMotion", &M::setMotion, {rt::Dynamic(true)});
    r.constructor<rt::Dynamic, PxTweenManager*>({rt::Dynamic(), rt::Dynamic()});
}
