/*
 * Each single setter stores the coordinate before it notifies, so a listener handed the point
 * reads the new value. setBoth lets the base write both axes first and tells the both-listener
 * last, when the pair is complete.
 */
#include "pixie/math/PxCallbackPoint.h"

// The base is built at (0, 0) while the listeners are not yet in place, so construction notifies
// nobody.
PxCallbackPoint::PxCallbackPoint(Listener setXCallback, Listener setYCallback, Listener setXYCallback)
    : PxBasePoint(0, 0), _setXCallback(std::move(setXCallback)), _setYCallback(std::move(setYCallback)),
      _setXYCallback(std::move(setXYCallback)) {
    // Only the x listener stands in for others: with just a y listener, the x and both slots stay
    // empty and tell skips them.
    if (_setXCallback) {
        if (!_setYCallback) _setYCallback = _setXCallback;
        if (!_setXYCallback) _setXYCallback = _setXCallback;
    }
}

void PxCallbackPoint::tell(const Listener& listener) {
    if (!listener) return;
    Listener held = listener; // it may drop itself while running
    held(this);
}

double PxCallbackPoint::set_x(double value) {
    xy_[0] = value;
    tell(_setXCallback);
    return value;
}

double PxCallbackPoint::set_y(double value) {
    xy_[1] = value;
    tell(_setYCallback);
    return value;
}

PxBasePoint::PointRef PxCallbackPoint::setBoth(double x, double y) {
    PxBasePoint::setBoth(x, y);
    tell(_setXYCallback);
    return self();
}

void PxCallbackPoint::destroy() {
    _setXCallback = nullptr;
    _setYCallback = nullptr;
    _setXYCallback = nullptr;
}

PX_REGISTER(PxCallbackPoint, "pixie.math.PxCallbackPoint") {
    using P = PxCallbackPoint;
    r.field("_setXCallback", &P::_setXCallback);
    r.field("_setYCallback", &P::_setYCallback);
    r.field("_setXYCallback", &P::_setXYCallback);
    // Scripts calling set reach setBoth, so the both-listener hears them.
    r.method("set", &P::setBoth, {rt::Dynamic(0), rt::Dynamic(0)});
    r.method("set_x", &P::set_x);
    r.method("set_y", &P::set_y);
    r.method("destroy", &P::destroy);
    r.method("put", &P::put);
    r.constructor<P::Listener, P::Listener, P::Listener>({rt::Dynamic(), rt::Dynamic(), rt::Dynamic()});
}
