#pragma once
// Turns a number from one angle to another and, when given a sprite, writes
// it into the sprite's angle reduced to one turn (the remainder by 360 with
// the angle's sign: 370 gives 10, -450 gives -90). It writes on every
// update, delays included.
#include "pixie/tweens/PxTween.h"

class PxSprite;

class AngleTween : public PxTween {
    PX_CLASS(AngleTween, PxTween)
public:
    explicit AngleTween(const rt::Dynamic& options = {}, PxTweenManager* manager = nullptr);
    ~AngleTween() override;

    double angle = 0;
    // Null: only `angle` moves.
    rt::Ref<PxSprite> sprite;
    double _start = 0;
    double _range = 0;

    AngleTween* tween(double fromAngle, double toAngle, double duration, PxSprite* sprite = nullptr);

    void destroy() override;
    void update(double elapsed) override;
    bool isTweenOf(const rt::Dynamic& object, const std::optional<std::string>& field) override;
};
