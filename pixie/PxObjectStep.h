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
#if defined(__x86_64__) && defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// An accelerating velocity that stays within its limit (a falling
// pop-up's) is the velocity rule's sum as it is: the limit's clamp leaves
// what lies within it (0 included, wherever a limit of 0 lets it through),
// and the test fails for NaN, for sums past the limit and for limits
// below 0, which take the full rule.
[[gnu::always_inline]] inline double halfChange(double v, double acceleration, double drag, double max,
                                                double elapsed) {
    if (bothZero(acceleration, drag)) {
        if (withinLimit(v, max)) return 0.0;
    } else if (acceleration != 0) {
        const double sped = v + acceleration * elapsed;
        if (std::abs(sped) <= max) return (sped - v) * 0.5;
    }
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

// Whether stepWith's motion may be worked out in place (moveInPlace): a
// position of its own to note, no path, and every point of the motion
// living in its field.
[[gnu::always_inline]] inline bool movesInPlace(const PxObject& o) {
    const bool inPlace = o.last.inPlace() & o.velocity.inPlace() & o.acceleration.inPlace() & o.drag.inPlace() &
                         o.maxVelocity.inPlace();
    return inPlace && !o.path && o.moves;
}

// stepWith's motion for an object movesInPlace takes, where some velocity
// may change (acceleration, drag, a limit: a pop-up falling as it fades):
// each half change worked out as the full step works it out, every value
// in the full step's operations and order, and all of it written but the
// angle. av is the angular velocity and da its half change (halfChange of
// the angular terms), read by the caller to work out the turn, which is
// the angle plus (av + da) times elapsed. Nothing read here is written by
// a turn, so this stands for the step where the turn runs no other code.
[[gnu::always_inline]] inline void moveInPlace(PxObject& o, double elapsed, double av, double da) {
    if (!o.last.inPlace() || !o.velocity.inPlace() || !o.acceleration.inPlace() || !o.drag.inPlace() ||
        !o.maxVelocity.inPlace())
        __builtin_unreachable();
    o.angularVelocity = (av + da) + da;
    o.last.set(o.x, o.y);
    const double vx = o.velocity.x(), vy = o.velocity.y();
    const double dx = halfChange(vx, o.acceleration.x(), o.drag.x(), o.maxVelocity.x(), elapsed);
    const double dy = halfChange(vy, o.acceleration.y(), o.drag.y(), o.maxVelocity.y(), elapsed);
    const double hx = vx + dx, hy = vy + dy;
    o.velocity.set(hx + dx, hy + dy);
    o.x = o.x + hx * elapsed;
    o.y = o.y + hy * elapsed;
    o.wasTouching = o.touching;
    o.touching = PxObject::NONE;
}

// The step of an object whose setters run no other code when it is the
// plain one, read before anything is written: a position of its own to
// note, no path, a motion whose points all live in their fields, no
// acceleration or drag on any axis and every velocity within its usual
// limit (a limit of 0 and NaN or infinite velocities fail here and take
// the full step). That step only adds each velocity as it is, and reads
// and writes nothing but the object's own fields: stepWith's writes, the
// same values to the bit (each half change of a velocity is the 0 it is,
// added as the full step adds it). turn(angle) writes the new angle and
// may run no other code, so the order of the writes is not seen. False,
// with nothing written, for any other step.
template <class Turn>
[[gnu::always_inline]] inline bool stepPlainly(PxObject& o, double elapsed, Turn&& turn) {
    // One test for the five points: & rather than &&, each is a bit.
    const bool inPlace = o.last.inPlace() & o.velocity.inPlace() & o.acceleration.inPlace() & o.drag.inPlace() &
                         o.maxVelocity.inPlace();
    if (!inPlace || o.path || !o.moves) return false;
    // Each read below then takes the coordinates in place.
    if (!o.last.inPlace() || !o.velocity.inPlace() || !o.acceleration.inPlace() || !o.drag.inPlace() ||
        !o.maxVelocity.inPlace())
        __builtin_unreachable();
    uint64_t bits[6];
    const double zeros[6] = {o.angularAcceleration, o.angularDrag, o.acceleration.x(),
                             o.drag.x(),            o.acceleration.y(), o.drag.y()};
    std::memcpy(bits, zeros, sizeof bits);
    const double vx = o.velocity.x(), vy = o.velocity.y(), av = o.angularVelocity;
#if defined(__x86_64__) && defined(__SSE2__)
    // Both axes' limits in one comparison (false for NaN, as <= is).
    const __m128d sizes = _mm_andnot_pd(_mm_set1_pd(-0.0), _mm_set_pd(vy, vx));
    const bool withinLimits =
        _mm_movemask_pd(_mm_cmple_pd(sizes, _mm_set_pd(o.maxVelocity.y(), o.maxVelocity.x()))) == 3;
#else
    const bool withinLimits = (std::abs(vx) <= o.maxVelocity.x()) & (std::abs(vy) <= o.maxVelocity.y());
#endif
    if (((bits[0] | bits[1] | bits[2] | bits[3] | bits[4] | bits[5]) << 1) != 0 ||
        !((std::abs(av) <= o.maxAngular) & withinLimits))
        return false;
    o.last.set(o.x, o.y);
    const double a = av + 0.0;
    o.angularVelocity = a + 0.0;
    turn(o.angle + a * elapsed);
    const double hx = vx + 0.0, hy = vy + 0.0;
    o.velocity.set(hx + 0.0, hy + 0.0);
    o.x = o.x + hx * elapsed;
    o.y = o.y + hy * elapsed;
    o.wasTouching = o.touching;
    o.touching = PxObject::NONE;
    return true;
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
