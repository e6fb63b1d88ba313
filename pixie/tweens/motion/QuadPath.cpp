/*
 * Treats a list of points as joined quadratic curves, picks the curve that `scale` falls in and
 * evaluates it at the matching local position. addPoint() only marks the lengths as stale;
 * updatePath() measures the curves and builds the table of shares that update() searches.
 * setMotion() runs updatePath() before start(), because both the timing and the backward starting
 * index depend on its results.
 */
#include "pixie/tweens/motion/QuadPath.h"

#include "pixie/math/PxPoint.h"
#include "runtime/Error.h"

QuadPath::QuadPath(const rt::Dynamic& options, PxTweenManager* manager)
    : Motion(options, manager), _points(rt::make<PxArray<PxBasePoint>>()) {}
QuadPath::~QuadPath() = default;

rt::Ref<rt::Array> QuadPath::get__curveT() const { return numberList(_curveT); }
rt::Ref<rt::Array> QuadPath::get__curveD() const { return numberList(_curveD); }

QuadPath* QuadPath::addPoint(double px, double py) {
    if (!_points) return this; // destroyed
    _updateCurve = true;
    _points->push(PxPoint::get(px, py));
    return this;
}

QuadPath::PointRef QuadPath::getPoint(int32_t index) {
    return pathPoint(_points, index);
}

double QuadPath::getCurveLength(const PointRef& start, const PointRef& control, const PointRef& finish) const {
    if (!start || !control || !finish) throw rt::Error("A curve needs its three points.");
    return pxQuadCurveLength(start->x(), start->y(), control->x(), control->y(), finish->x(), finish->y());
}

void QuadPath::updatePath() {
    const int32_t n = _points ? _points->length() : 0;
    // Neighbouring curves share an end point, so n curves take 2n + 1 points: 5 points make 2
    // curves, while 4 would leave one without its end.
    if (n < 3 || n % 2 == 0)
        throw rt::Error("A QuadPath must have at least 3 points to operate and number of points must be a odd.");
    if (!_updateCurve) return;
    _updateCurve = false;
    _distance = 0;
    _numSegs = (n - 1) / 2;
    _curveD.assign(size_t(_numSegs), 0);
    for (int32_t j = 0; j < _numSegs; ++j) {
        _curveD[size_t(j)] = getCurveLength(_points->items[size_t(2 * j)], _points->items[size_t(2 * j + 1)],
                                            _points->items[size_t(2 * j + 2)]);
        _distance += _curveD[size_t(j)];
    }
    // One more entry than there are curves, so that each has a beginning and an end. Lengths 30
    // and 10 give {0, 0.75, 1}.
    _curveT.assign(size_t(_numSegs) + 1, 0);
    double sum = 0;
    for (int32_t j = 0; j < _numSegs; ++j) {
        sum += _curveD[size_t(j)];
        _curveT[size_t(j) + 1] = sum / _distance;
    }
    // Fixes the end at exactly 1. This also covers a single curve of zero length, where the
    // division above gives NaN.
    _curveT[size_t(_numSegs)] = 1;
}

QuadPath* QuadPath::setMotion(double durationOrSpeed, bool useDuration) {
    updatePath();
    setPathTiming(_distance, durationOrSpeed, useDuration, _speed);
    start();
    return this;
}

PxTween* QuadPath::start() {
    // _numSegs comes from updatePath(); before that it is 0 and a backward start gives -1, which
    // update() does not use because it returns early without curves.
    _index = backward ? _numSegs - 1 : 0;
    return Motion::start();
}

void QuadPath::update(double elapsed) {
    Motion::update(elapsed);
    // Not set in motion yet (or destroyed): nothing to walk.
    if (!_points || _numSegs < 1 || _curveT.size() < size_t(_numSegs) + 1 ||
        _points->length() < 2 * _numSegs + 1) {
        postUpdate();
        return;
    }
    if (_index < 0) _index = 0;
    if (_index > _numSegs - 1) _index = _numSegs - 1;
    double td = 0, tt = 0;
    auto point = [this](int32_t i) { return _points->items[size_t(i)]; };
    if (!backward) {
        while (_index < _numSegs - 1 && scale > _curveT[size_t(_index) + 1]) ++_index;
        // With shares {0, 0.75, 1} and scale 0.8 the walk stops at curve 1: td is 0.75, tt is
        // 0.25, and the local position t below is 0.2.
        td = _curveT[size_t(_index)];
        tt = _curveT[size_t(_index) + 1] - td;
        _a = point(2 * _index);
        _b = point(2 * _index + 1);
        _c = point(2 * _index + 2);
    } else {
        while (_index > 0 && scale < _curveT[size_t(_index)]) --_index;
        // Backward, the curve is entered at its end, so td is the end share, tt is negative, and
        // the first and last points swap places. Scale 0.9 in the curve from 0.75 to 1 gives t =
        // (0.9 - 1) / -0.25 = 0.4, counted from the far end.
        td = _curveT[size_t(_index) + 1];
        tt = _curveT[size_t(_index)] - td;
        _a = point(2 * _index + 2);
        _b = point(2 * _index + 1);
        _c = point(2 * _index);
    }
    // `scale` is a share of the whole path, while the curve formula needs a position from 0 to 1
    // within one curve.
    const double t = (scale - td) / tt, u = 1 - t;
    x = _a->x() * u * u + 2 * u * t * _b->x() + t * t * _c->x();
    y = _a->y() * u * u + 2 * u * t * _b->y() + t * t * _c->y();
    postUpdate();
}

void QuadPath::destroy() {
    Motion::destroy();
    putPathPoints(_points, {&_a, &_b, &_c});
}

PX_REGISTER(QuadPath, "pixie.tweens.motion.QuadPath") {
    using P = QuadPath;
    r.field("_points", &P::_points);
    r.field("_distance", &P::_distance);
    r.field("_speed", &P::_speed);
    r.field("_index", &P::_index);
    r.field("_numSegs", &P::_numSegs);
    r.field("_updateCurve", &P::_updateCurve);
    r.property("_curveT", &P::get__curveT);
    r.property("_curveD", &P::get__curveD);
    r.field("_a", &P::_a);
    r.field("_b", &P::_b);
    r.field("_c", &P::_c);
    r.method("addPoint", &P::addPoint, {rt::Dynamic(0), rt::Dynamic(0)});
    r.method("getPoint", &P::getPoint, {rt::Dynamic(0)});
    r.method("updatePath", &P::updatePath);
    r.method("setMotion", &P::setMotion, {rt::Dynamic(true)});
    r.method("getCurveLength", &P::getCurveLength);
    r.constructor<rt::Dynamic, PxTweenManager*>({rt::Dynamic(), rt::Dynamic()});
}
