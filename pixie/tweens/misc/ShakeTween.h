#pragma once
// Shakes a sprite by moving its drawing offset randomly around where it was
// when the shake began, by up to `intensity` times the sprite's width and
// height, on every update (delays and the finishing update included). The
// ease and `scale` play no part. Destroying the tween puts the offset back,
// so a one-shot shake leaves the sprite in place when it completes; a
// persistent or looping one keeps its last offset until it is destroyed.
#include "pixie/tweens/PxTween.h"
#include "pixie/util/PxAxes.h"

class PxSprite;
class PxBasePoint;

class ShakeTween : public PxTween {
    PX_CLASS(ShakeTween, PxTween)
public:
    explicit ShakeTween(const rt::Dynamic& options = {}, PxTweenManager* manager = nullptr);
    ~ShakeTween() override;

    double intensity = 0;
    int32_t axes = PxAxes::XY;
    rt::Ref<PxSprite> sprite;
    // Not pooled: the tween owns it.
    rt::Ref<PxBasePoint> initialOffset;

    ShakeTween* tween(PxSprite* sprite, double intensity = 0.05, double duration = 1, int32_t axes = PxAxes::XY);

    void destroy() override;
    void update(double elapsed) override;
    bool isTweenOf(const rt::Dynamic& object, const std::optional<std::string>& field) override;
};
