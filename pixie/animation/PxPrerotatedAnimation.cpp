#include "pixie/animation/PxPrerotatedAnimation.h"

#include "pixie/animation/PxAnimationController.h"
#include "runtime/Error.h"
#include "runtime/Num.h"

#include <cmath>

const std::string PxPrerotatedAnimation::PREROTATED = "prerotated_animation";

PxPrerotatedAnimation::PxPrerotatedAnimation(PxAnimationController* parent, double baked)
    : PxBaseAnimation(parent, PREROTATED), rotations(rt::toInt(360 / baked + 0.5)), baked(baked) {}

double PxPrerotatedAnimation::set_angle(double value) {
    if (std::isnan(value)) throw rt::Error("angle must not be NaN");
    // One turn, in whole degrees: fractions are cut before the division.
    int32_t turned = rt::toInt(std::floor(std::fmod(value, 360)));
    // An infinite angle reads as the lowest integer here: the remainder
    // gives what adding turns until it is positive would.
    turned %= 360;
    if (turned < 0) turned += 360;
    const int32_t frame = rt::imod(rt::toInt(turned / baked + 0.5), rotations);
    if (frame != curIndex) set_curIndex(frame);
    return angle = value;
}

int32_t PxPrerotatedAnimation::set_curIndex(int32_t index) {
    curIndex = index;
    if (parent) parent->set_frameIndex(index);
    return index;
}

rt::Ref<PxBaseAnimation> PxPrerotatedAnimation::clone(PxAnimationController* controller) {
    return rt::make<PxPrerotatedAnimation>(controller, baked);
}

PX_REGISTER(PxPrerotatedAnimation, "pixie.animation.PxPrerotatedAnimation") {
    using A = PxPrerotatedAnimation;
    r.staticField("PREROTATED", &A::PREROTATED);
    r.field("rotations", &A::rotations);
    r.field("baked", &A::baked);
    r.property("angle", &A::angle, nullptr, &A::set_angle);
    r.constructor<PxAnimationController*, double>({rt::Dynamic(), rt::Dynamic(0)});
}
