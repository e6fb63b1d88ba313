#include "pixie/math/PxVelocity.h"

#include "pixie/PxObject.h"
#include "pixie/math/PxAngle.h"
#include "runtime/Callback.h"

#include <cmath>

rt::Ref<PxPoint> PxVelocity::velocityFromAngle(double angle, double speed) {
    const double a = PxAngle::asRadians(angle);
    return PxPoint::get(std::cos(a) * speed, std::sin(a) * speed);
}

void PxVelocity::accelerateFromAngle(PxObject* source, double radians, double acceleration, double maxSpeed,
                                     bool resetVelocity) {
    // A destroyed object has no motion points left.
    if (!source || !source->velocity) return;
    const double c = std::cos(radians), s = std::sin(radians);
    if (resetVelocity) source->velocity->set(0, 0);
    source->acceleration->set(c * acceleration, s * acceleration);
    source->maxVelocity->set(std::abs(c * maxSpeed), std::abs(s * maxSpeed));
}

void PxVelocity::accelerateTowardsMouse(PxObject* source, double acceleration, double maxSpeed) {
    accelerateFromAngle(source, PxAngle::radiansBetweenMouse(source), acceleration, maxSpeed, true);
}

PX_REGISTER(PxVelocity, "pixie.math.PxVelocity") {
    using V = PxVelocity;
    r.staticMethod("velocityFromAngle", &V::velocityFromAngle);
    r.staticMethod("computeVelocity", +[](double v, double a, double d, double m, double e) {
        return V::computeVelocity(v, a, d, m, e);
    });
    r.staticMethod("accelerateFromAngle", &V::accelerateFromAngle, {rt::Dynamic(true)});
    r.staticMethod("accelerateTowardsMouse", &V::accelerateTowardsMouse);
}
