#pragma once
// A fade: a flat fill tweened in opacity (no direction), a band of colour
// fading out at one edge tweened across the region (one axis), or a
// diagonal ramp three times the screen tweened along both axes.
#include "pixie/addons/transition/TransitionEffect.h"

#include <string>

class PxTween;

class TransitionFade : public TransitionEffect {
    PX_CLASS(TransitionFade, TransitionEffect)
public:
    explicit TransitionFade(const rt::Ref<TransitionData>& data);

    rt::Ref<PxSprite> back;
    std::string tweenStr;
    std::string tweenStr2;
    double tweenValStart = 0;
    double tweenValStart2 = 0;
    double tweenValEnd = 0;
    double tweenValEnd2 = 0;

    void destroy() override;
    void start(int32_t status) override;
    void setTweenValues(int32_t status, double dirX, double dirY);
    rt::Ref<PxSprite> makeSprite(double offsetX, double offsetY, const rt::Ref<PxRect>& region);
    rt::Ref<platform::BitmapData> getGradient();
    void finishTween(PxTween* tween);
};
