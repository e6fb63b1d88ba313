#include "pixie/math/PxCallbackPoint.h"

PxCallbackPoint::PxCallbackPoint(Listener setXCallback, Listener setYCallback, Listener setXYCallback)
    : PxBasePoint(0, 0), _setXCallback(std::move(setXCallback)), _setYCallback(std::move(setYCallback)),
      _setXYCallback(std::move(setXYCallback)) {
    if (_setXCallback) {
        if (!_setYCallback) _setYCallback = _setXCallback;
        if (!_setXYCallback) _setXYCallback = _setXCallback;
    }
}

double PxCallbackPoint::set_x(double value) {
    x_ = value;
    if (_setXCallback) {
        Listener listener = _setXCallback; // it may drop itself while running
        listener(this);
    }
    return value;
}

double PxCallbackPoint::set_y(double value) {
    y_ = value;
    if (_setYCallback) {
        Listener listener = _setYCallback; // it may drop itself while running
        listener(this);
    }
    return value;
}

PxBasePoint::PointRef PxCallbackPoint::setBoth(double x, double y) {
    PxBasePoint::setBoth(x, y);
    if (_setXYCallback) {
        Listener listener = _setXYCallback; // it may drop itself while running
        listener(this);
    }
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
    r.method("set", &P::setBoth, {rt::Dynamic(0), rt::Dynamic(0)});
    r.method("set_x", &P::set_x);
    r.method("set_y", &P::set_y);
    r.method("destroy", &P::destroy);
    r.method("put", &P::put);
    r.constructor<P::Listener, P::Listener, P::Listener>({rt::Dynamic(), rt::Dynamic(), rt::Dynamic()});
}
