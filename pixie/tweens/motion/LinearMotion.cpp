/*
 * Places a point at the start plus the travel vector times the tween's scale. setMotion() stores
 * the vector and works out the duration, from the line's length when given a speed; update() moves
 * the point after the base has moved scale.
 */
#include "pixie/tweens/motion/LinearMotion.h"

#include <cmath>

LinearMotion::LinearMotion(const rt::Dynamic& options, PxTweenManager* manager) : Motion(options, manager) {}
LinearMotion::~LinearMotion() = default;

LinearMotion* LinearMotion::setMotion(double fromX, double fromY, double toX, double toY, double durationOrSpeed,
                                      bool useDuration) {
    x = _fromX = fromX;
    y = _fromY = fromY;
    _moveX = toX - fromX;
    _moveY = toY - fromY;
    // Forgets the length of an earlier motion; otherwise get_distance() below would return it for
    // the new line.
    _distance = -1;
    // A move of 30 by 40 has length 50, so at speed 100 it lasts 0.5 seconds.
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return this;
}

double LinearMotion::get_distance() {
    // Zero is a valid stored length, for a line that ends where it starts, so only a negative
    // value means not measured yet.
    if (_distance >= 0) return _distance;
    return _distance = std::sqrt(_moveX * _moveX + _moveY * _moveY);
}

void LinearMotion::update(double elapsed) {
    Motion::update(elapsed);
    x = _fromX + _moveX * scale;
    y = _fromY + _moveY * scale;
    // An ease that lands on the end before the clock runs out still ends
    // the motion once its duration, delay included, has passed.
    if (x == _fromX + _moveX && y == _fromY + _moveY && active && _secondsSinceStart >= duration) finished = true;
    // Tested after the check above, which may have set finished in this same update.
    if (finished) postUpdate();
}

PX_REGISTER(LinearMotion, "pixie.tweens.motion.LinearMotion") {
    using M = LinearMotion;
    r.property("distance", &M::get_distance);
    r.field("_fromX", &M::_fromX);
    r.field("_fromY", &M::_fromY);
    r.field("_moveX", &M::_moveX);
    r.field("_moveY", &M::_moveY);
    r.field("_distance", &M::_distance);
    r.method("setMotion", &M::setMotion, {rt::Dynamic(true)});
    r.constructor<rt::Dynamic, PxTweenManager*>({rt::Dynamic(), rt::Dynamic()});
}
