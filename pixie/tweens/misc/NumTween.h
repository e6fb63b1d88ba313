#pragma once
// Moves a number from one value to another and hands it to a function on
// every update, also while the start delay lasts (sound fades and many game
// effects are built on it).
#include "pixie/tweens/PxTween.h"

class NumTween : public PxTween {
    PX_CLASS(NumTween, PxTween)
public:
    using TweenFunction = rt::Callback<void(double)>;

    explicit NumTween(const rt::Dynamic& options = {}, PxTweenManager* manager = nullptr);
    ~NumTween() override;

    double value = 0;
    TweenFunction _tweenFunction;
    double _start = 0;
    double _range = 0;

    NumTween* tween(double fromValue, double toValue, double duration, TweenFunction tweenFunction = nullptr);

    void update(double elapsed) override;
    void destroy() override;
};
