#pragma once
// PxObject's per-frame rules that a sprite's step and draw run inline: the
// screen-position rule, and the update and motion step. The step is
// written once for two callers: the object's own update, which writes x, y
// and angle through the virtual setters, and a subclass that knows its
// class keeps a given set of final overriders (PxSprite), which passes
// their bodies in place so each step of thousands of sprites makes no
// virtual call for them. Every operation and its order is the same for
// both, so positions and angles agree to the bit.
#include "pixie/PxCamera.h"
#include "pixie/PxObject.h"
#include "pixie/math/PxVelocity.h"
#include "pixie/path/PxPath.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace pxstep {

// Whether both values are 0 (either sign), in one test: what `a == 0 &&
// b == 0` answers for every value, NaN included.
[[gnu::always_inline]] inline bool bothZero(double a, double b) {
    uint64_t ua, ub;
    std::memcpy(&ua, &a, 8);
    std::memcpy(&ub, &b, 8);
    return ((ua | ub) << 1) == 0;
}

// Half the change of a velocity over the step. Most moving objects neither
// speed up nor slow down and stay within their limit: their velocity is
// kept as it is, and the half change is exactly 0 without the full
// computation. (The limit test fails for NaN and infinite velocities and
// for limits below 0, which take the full way.)
// |v| <= (max == 0 ? DBL_MAX : max), the usual limit (not 0) tested first:
// for max 0 the first test holds only where the second does too.
[[gnu::always_inline]] inline bool withinLimit(double v, double max) {
    const double size = std::abs(v);
    return size <= max || (max == 0 && size <= DBL_MAX);
}
[[gnu::always_inline]] inline bool steady(double v, double acceleration, double drag, double max) {
    return bothZero(acceleration, drag) && withinLimit(v, max);
}
[[gnu::always_inline]] inline double halfChange(double v, double acceleration, double drag, double max,
                                                double elapsed) {
    if (steady(v, acceleration, drag, max)) return 0.0;
    return (PxVelocity::computeVelocity(v, acceleration, drag, max, elapsed) - v) * 0.5;
}

// Whether each of the values is 0 (either sign), in one test.
[[gnu::always_inline]] inline bool allZero(double a, double b, double c, double d) {
    uint64_t ua, ub, uc, ud;
    std::memcpy(&ua, &a, 8);
    std::memcpy(&ub, &b, 8);
    std::memcpy(&uc, &c, 8);
    std::memcpy(&ud, &d, 8);
    return ((ua | ub | uc | ud) << 1) == 0;
}

// The setters a plain PxObject step goes through. kQuiet: x and y run no
// other code.
struct VirtualSetters {
    static constexpr bool kQuiet = false;
    static void x(PxObject& o, double v) { o.set_x(v); }
    static void y(PxObject& o, double v) { o.set_y(v); }
    static void angle(PxObject& o, double v) { o.set_angle(v); }
};

} // namespace pxstep

template <class Setters>
[[gnu::always_inline]] inline void PxObject::motionWith(double elapsed) {
    if (!velocity) return;
    // Setters whose x and y run no other code: an object whose motion is
    // at rest (no acceleration or drag, within its limits, points of its
    // own) takes each half change as the 0 it is. What the position step
    // reads is read after the angle's setter, which may run other code.
    if constexpr (Setters::kQuiet) {
        if (pxstep::steady(angularVelocity, angularAcceleration, angularDrag, maxAngular)) {
            angularVelocity += 0.0;
            Setters::angle(*this, angle + angularVelocity * elapsed);
            angularVelocity += 0.0;
            if (velocity.inPlace() && acceleration.inPlace() && drag.inPlace() && maxVelocity.inPlace()) {
                const double vx = velocity.x(), vy = velocity.y();
                if (pxstep::allZero(acceleration.x(), drag.x(), acceleration.y(), drag.y()) &&
                    pxstep::withinLimit(vx, maxVelocity.x()) && pxstep::withinLimit(vy, maxVelocity.y())) {
                    const double hx = vx + 0.0, hy = vy + 0.0;
                    velocity.set_x(hx + 0.0);
                    velocity.set_y(hy + 0.0);
                    Setters::x(*this, x + hx * elapsed);
                    Setters::y(*this, y + hy * elapsed);
                    return;
                }
            }
            linearWith<Setters>(elapsed);
            return;
        }
    }
    double d = pxstep::halfChange(angularVelocity, angularAcceleration, angularDrag, maxAngular, elapsed);
    angularVelocity += d;
    Setters::angle(*this, angle + angularVelocity * elapsed);
    angularVelocity += d;
    linearWith<Setters>(elapsed);
}

template <class Setters>
[[gnu::always_inline]] inline void PxObject::linearWith(double elapsed) {
    const double vx = velocity.x();
    double d = pxstep::halfChange(vx, acceleration.x(), drag.x(), maxVelocity.x(), elapsed);
    velocity.set_x(vx + d);
    double p = velocity.x() * elapsed;
    velocity.set_x(velocity.x() + d);
    Setters::x(*this, x + p);

    const double vy = velocity.y();
    d = pxstep::halfChange(vy, acceleration.y(), drag.y(), maxVelocity.y(), elapsed);
    velocity.set_y(vy + d);
    p = velocity.y() * elapsed;
    velocity.set_y(velocity.y() + d);
    Setters::y(*this, y + p);
}

template <class Setters>
[[gnu::always_inline]] inline void PxObject::stepWith(double elapsed) {
    // A destroyed object has given its points back; a script may still
    // update it, which then does nothing.
    if (!last) return;
    last.set(x, y);
    // A path that ends lets go of this object, possibly dropping the last
    // handle on itself mid-update: it stays alive until its update returns.
    if (path)
        if (rt::Ref<PxPath> running = path; running->active) running->update(elapsed);
    if (moves) motionWith<Setters>(elapsed);
    wasTouching = touching;
    touching = NONE;
}

// The screen-position rule (see screenPosition).
inline void PxObject::screenPositionOf(double atX, double atY, PxCamera* camera, double& sx, double& sy) const {
    sx = atX;
    sy = atY;
    if (pixelPerfectPosition) {
        sx = std::floor(sx);
        sy = std::floor(sy);
    }
    // The scroll term is not rounded.
    if (camera && scrollFactor) {
        sx -= camera->scroll->x() * scrollFactor.x();
        sy -= camera->scroll->y() * scrollFactor.y();
    }
}
