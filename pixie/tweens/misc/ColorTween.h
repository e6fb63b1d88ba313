#pragma once
// Moves a colour channel by channel (0xAARRGGBB) and writes it into a
// sprite: red, green and blue through its colour, the alpha channel through
// its alpha (0..1). It writes on every update, delay included, so the sprite
// shows the from colour from the tween's first update.
#include "pixie/tweens/PxTween.h"

#include <cstdint>

class PxSprite;

class ColorTween : public PxTween {
    PX_CLASS(ColorTween, PxTween)
public:
    explicit ColorTween(const rt::Dynamic& options = {}, PxTweenManager* manager = nullptr);
    ~ColorTween() override;

    uint32_t color = 0;
    uint32_t startColor = 0;
    uint32_t endColor = 0;
    // Null only means nothing is written.
    rt::Ref<PxSprite> sprite;

    ColorTween* tween(double duration, uint32_t fromColor, uint32_t toColor, PxSprite* sprite);

    void update(double elapsed) override;
    bool isTweenOf(const rt::Dynamic& object, const std::optional<std::string>& field) override;
    void destroy() override;
};
