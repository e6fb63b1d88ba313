#pragma once
// The clip of a sprite loaded as baked rotations (loadRotatedGraphic): its
// frames show the graphic turned by 0, baked, 2 × baked, ... degrees, and
// this clip turns the sprite's angle into the frame of the nearest baked
// rotation. It is never the controller's current clip; the controller
// passes it the sprite's angle in every update while no ordinary clip is
// current, and at once whenever the angle changes.
#include "pixie/animation/PxBaseAnimation.h"

class PxPrerotatedAnimation : public PxBaseAnimation {
    PX_CLASS(PxPrerotatedAnimation, PxBaseAnimation)
public:
    static const std::string PREROTATED;

    PxPrerotatedAnimation(PxAnimationController* parent = nullptr, double baked = 0);
    explicit PxPrerotatedAnimation(rt::EmptyInit e) : PxBaseAnimation(e) {}

    // 360 / baked, rounded to the nearest whole number.
    int32_t rotations = 0;
    // Degrees between two baked frames.
    double baked = 0;
    // The last angle given, as given (not reduced to one turn).
    double angle = 0;

    // Throws "angle must not be NaN"; with no rotations the frame choice
    // throws "Mod by 0 Error.". The sprite's frame changes only when the
    // choice does.
    double set_angle(double value);
    // Shows the frame on the sprite whether or not this is the current clip.
    int32_t set_curIndex(int32_t index) override;
    rt::Ref<PxBaseAnimation> clone(PxAnimationController* controller) override;
};
