/*
 * Derives an angle from the base class's scale. tween stores the start and the signed range and
 * starts the run, each update recomputes the angle from those two, and destroy lets go of the
 * sprite.
 */
#include "pixie/tweens/misc/AngleTween.h"

#include "pixie/PxSprite.h"

#include <cmath>

AngleTween::AngleTween(const rt::Dynamic& options, PxTweenManager* manager) : PxTween(options, manager) {}
AngleTween::~AngleTween() = default;

AngleTween* AngleTween::tween(double fromAngle, double toAngle, double newDuration, PxSprite* target) {
    angle = _start = fromAngle;
    duration = newDuration;
    // Keeps its sign and seeks no shorter way round: 350 to 10 gives -340, so the sprite turns
    // back through 180.
    _range = toAngle - fromAngle;
    sprite = target;
    if (sprite) sprite->set_angle(std::fmod(fromAngle, 360));
    start();
    return this;
}

void AngleTween::update(double elapsed) {
    PxTween::update(elapsed);
    // Computed from the start, not added up, so rounding errors don't build up: start 90, range
    // 180 and scale 0.5 give 180.
    angle = _start + _range * scale;
    // Held: the sprite's setter is virtual and may reach back into this tween.
    if (rt::Ref<PxSprite> target = sprite) target->set_angle(std::fmod(angle, 360));
}

bool AngleTween::isTweenOf(const rt::Dynamic& object, const std::optional<std::string>& field) {
    return isFieldOf(sprite.get(), object, field, "angle");
}

void AngleTween::destroy() {
    PxTween::destroy();
    sprite = nullptr;
}

PX_REGISTER(AngleTween, "pixie.tweens.misc.AngleTween") {
    r.field("angle", &AngleTween::angle);
    r.field("sprite", &AngleTween::sprite);
    r.field("_start", &AngleTween::_start);
    r.field("_range", &AngleTween::_range);
    r.method("tween", &AngleTween::tween, {rt::Dynamic()});
    r.constructor<rt::Dynamic, PxTweenManager*>({rt::Dynamic(), rt::Dynamic()});
}
