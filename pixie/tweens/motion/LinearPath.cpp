/*
 * Finds the segment that the tween's `scale` falls in and interpolates between its two end points.
 * addPoint() accumulates the path length in `distance` and _pointD, updatePath() turns those
 * lengths into shares in _pointT, and update() walks _index along the shares. setMotion() ties
 * these together: it needs at least two points by then, because it computes the shares and the
 * timing before it calls start().
 */
#include "pixie/tweens/motion/LinearPath.h"

#include "pixie/math/PxPoint.h"
#include "runtime/Error.h"

#include <cmath>

LinearPath::LinearPath(const rt::Dynamic& options, PxTweenManager* manager)
    : Motion(options, manager), points(rt::make<PxArray<PxBasePoint>>()) {}
LinearPath::~LinearPath() = default;

rt::Ref<rt::Array> LinearPath::get__pointD() const { return numberList(_pointD); }
rt::Ref<rt::Array> LinearPath::get__pointT() const { return numberList(_pointT); }

LinearPath* LinearPath::addPoint(double px, double py) {
    if (!points) return this; // destroyed
    const size_t count = points->items.size();
    // The first point adds no length, so entry 0 of _pointD stays 0. Points (0,0), (30,0), (30,10)
    // give _pointD = {0, 30, 40}.
    if (_last) {
        distance += std::hypot(px - _last->x(), py - _last->y());
        if (_pointD.size() <= count) _pointD.resize(count + 1);
        _pointD[count] = distance;
    }
    _last = PxPoint::get(px, py);
    points->push(_last);
    return this;
}

LinearPath::PointRef LinearPath::getPoint(int32_t index) {
    return pathPoint(points, index);
}

void LinearPath::updatePath() {
    if (!points || points->items.size() < 2) throw rt::Error("A LinearPath must have at least 2 points to operate.");
    // addPoint() grows only _pointD, so equal sizes mean the shares are current. After a new point
    // every share is recomputed, since the total has changed: {0, 30, 40} becomes {0, 0.75, 1}.
    if (_pointD.size() == _pointT.size()) return;
    _pointT.resize(_pointD.size());
    for (size_t i = 0; i < _pointD.size(); ++i) _pointT[i] = _pointD[i] / distance;
}

LinearPath* LinearPath::setMotion(double durationOrSpeed, bool useDuration) {
    updatePath();
    setPathTiming(distance, durationOrSpeed, useDuration, _speed);
    start();
    return this;
}

PxTween* LinearPath::start() {
    _index = backward && points ? points->length() - 1 : 0;
    return Motion::start();
}

void LinearPath::update(double elapsed) {
    Motion::update(elapsed);
    if (!points) return;
    // Points added after the shares were computed have none yet: the walk
    // keeps to the ones that do.
    const int32_t last = static_cast<int32_t>(std::min(points->items.size(), _pointT.size())) - 1;
    if (last < 1) return;
    double td = 0, tt = 0;
    if (!backward) {
        // The segment runs from _index to _index + 1, so _index stops one short of `last`. The
        // walk below only moves forward, which is why start() resets _index.
        if (_index > last - 1) _index = last - 1;
        if (_index < 0) _index = 0;
        while (_index < last - 1 && scale > _pointT[size_t(_index) + 1]) ++_index;
        _prevPoint = points->at(_index);
        _nextPoint = points->at(_index + 1);
        td = _pointT[size_t(_index)];
        tt = _pointT[size_t(_index) + 1] - td;
    } else {
        // Backward, the segment runs from _index down to _index - 1 and `tt` is negative. With
        // shares {0, 0.75, 1} and scale 0.875, _index stays 2 and the ratio is (0.875 - 1) / -0.25
        // = 0.5, halfway along the last segment.
        if (_index > last) _index = last;
        if (_index < 1) _index = 1;
        while (_index > 1 && scale < _pointT[size_t(_index) - 1]) --_index;
        _prevPoint = points->at(_index);
        _nextPoint = points->at(_index - 1);
        td = _pointT[size_t(_index)];
        tt = _pointT[size_t(_index) - 1] - td;
    }
    x = _prevPoint->x() + (_nextPoint->x() - _prevPoint->x()) * (scale - td) / tt;
    y = _prevPoint->y() + (_nextPoint->y() - _prevPoint->y()) * (scale - td) / tt;
    postUpdate();
}

void LinearPath::destroy() {
    Motion::destroy();
    putPathPoints(points, {&_last, &_prevPoint, &_nextPoint});
}

PX_REGISTER(LinearPath, "pixie.tweens.motion.LinearPath") {
    using P = LinearPath;
    r.property("distance", &P::get_distance);
    r.field("points", &P::points);
    r.property("_pointD", &P::get__pointD);
    r.property("_pointT", &P::get__pointT);
    r.field("_speed", &P::_speed);
    r.field("_index", &P::_index);
    r.field("_last", &P::_last);
    r.field("_prevPoint", &P::_prevPoint);
    r.field("_nextPoint", &P::_nextPoint);
    r.method("addPoint", &P::addPoint, {rt::Dynamic(0), rt::Dynamic(0)});
    r.method("getPoint", &P::getPoint, {rt::Dynamic(0)});
    r.method("updatePath", &P::updatePath);
    r.method("setMotion", &P::setMotion, {rt::Dynamic(true)});
    r.constructor<rt::Dynamic, PxTweenManager*>({rt::Dynamic(), rt::Dynamic()});
}
