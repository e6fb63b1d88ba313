/*
 * Blends two stored colours by the base class's scale. tween stores both ends and starts the run,
 * each update hands the blend to the sprite, and destroy lets go of it.
 */
#include "pixie/tweens/misc/ColorTween.h"

#include "pixie/PxSprite.h"
#include "pixie/util/PxColor.h"

ColorTween::ColorTween(const rt::Dynamic& options, PxTweenManager* manager) : PxTween(options, manager) {}
ColorTween::~ColorTween() = default;

ColorTween* ColorTween::tween(double newDuration, uint32_t fromColor, uint32_t toColor, PxSprite* target) {
    // Only the field takes the from colour here; the sprite is first written in update.
    color = startColor = fromColor;
    endColor = toColor;
    duration = newDuration;
    sprite = target;
    start();
    return this;
}

void ColorTween::update(double elapsed) {
    PxTween::update(elapsed);
    // Blends from the fixed ends, not the previous colour, so channel rounding doesn't pile up
    // over frames.
    color = PxColor::interpolate(startColor, endColor, scale);
    // Held: the setters are virtual and may reach back into this tween.
    if (rt::Ref<PxSprite> target = sprite) {
        target->set_color(color);
        // The top byte becomes the sprite's alpha: 0x80FF0000 gives 128/255, about 0.5.
        target->set_alpha(PxColor::get_alphaFloat(color));
    }
}

bool ColorTween::isTweenOf(const rt::Dynamic& object, const std::optional<std::string>& field) {
    return isFieldOf(sprite.get(), object, field, "color");
}

void ColorTween::destroy() {
    PxTween::destroy();
    sprite = nullptr;
}

PX_REGISTER(ColorTween, "pixie.tweens.misc.ColorTween") {
    r.field("color", &ColorTween::color);
    r.field("startColor", &ColorTween::startColor);
    r.field("endColor", &ColorTween::endColor);
    r.field("sprite", &ColorTween::sprite);
    r.method("tween", &ColorTween::tween);
    r.constructor<rt::Dynamic, PxTweenManager*>({rt::Dynamic(), rt::Dynamic()});
}
