#pragma once
// A point that tells listeners about every change: the x listener after each
// write of x, the y listener after each write of y, the both-listener after
// each set of both (after the two single ones). Built with only the x
// listener, that one listener serves all three, so set(x, y) on the object
// calls it three times and a single coordinate write once.
//
// Never pooled: put() does nothing, so a callback point stays valid in the
// hands of code that gives points back. destroy() drops the listeners.
#include "pixie/math/PxBasePoint.h"
#include "runtime/Callback.h"

class PxCallbackPoint : public PxBasePoint {
    PX_CLASS(PxCallbackPoint, PxBasePoint)
public:
    using Listener = rt::Callback<void(PxBasePoint*)>;

    explicit PxCallbackPoint(Listener setXCallback = nullptr, Listener setYCallback = nullptr,
                             Listener setXYCallback = nullptr);
    explicit PxCallbackPoint(rt::EmptyInit e) : PxBasePoint(e) {}

    double set_x(double value) override;
    double set_y(double value) override;
    PointRef setBoth(double x = 0, double y = 0) override;
    void put() override {}
    void destroy() override;

    Listener _setXCallback;
    Listener _setYCallback;
    Listener _setXYCallback;

private:
    void tell(const Listener& listener);
};
