/*
 * Gives a sprite's offset a new random displacement on each update, measured from the offset saved
 * by tween() and not from the last shaken one, so the shake cannot drift away. destroy() uses the
 * same saved offset to put the sprite back.
 */
#include "pixie/tweens/misc/ShakeTween.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRandom.h"

#include <cmath>

ShakeTween::ShakeTween(const rt::Dynamic& options, PxTweenManager* manager) : PxTween(options, manager) {}
ShakeTween::~ShakeTween() = default;

ShakeTween* ShakeTween::tween(PxSprite* target, double newIntensity, double newDuration, int32_t newAxes) {
    intensity = newIntensity;
    sprite = target;
    duration = newDuration;
    axes = newAxes;
    // A sprite already destroyed has no offset left to shake or restore.
    if (sprite && sprite->offset) initialOffset = rt::make<PxPoint>(sprite->offset->x(), sprite->offset->y());
    start();
    return this;
}

void ShakeTween::update(double elapsed) {
    PxTween::update(elapsed);
    // Read after the base step: if that step destroyed the tween, sprite is null here and the
    // restored offset is left alone.
    rt::Ref<PxSprite> target = sprite;
    if (!target || !target->offset || !initialOffset) return;
    // x is drawn before y, so a seeded generator gives the same shake.
    if (axes == PxAxes::X || axes == PxAxes::XY) {
        // A width of 200 at intensity 0.05 gives 10, so x lands within 10 of its saved value on
        // either side.
        const double w = intensity * target->get_width();
        target->offset->set_x(initialOffset->x() + PxG::random->float_(-w, w));
    }
    if (axes == PxAxes::Y || axes == PxAxes::XY) {
        const double h = intensity * target->get_height();
        target->offset->set_y(initialOffset->y() + PxG::random->float_(-h, h));
    }
}

bool ShakeTween::isTweenOf(const rt::Dynamic& object, const std::optional<std::string>& field) {
    return isFieldOf(sprite.get(), object, field, "shake");
}

void ShakeTween::destroy() {
    PxTween::destroy();
    if (sprite && sprite->offset && initialOffset) {
        PxBasePoint& offset = *sprite->offset;
        // An offset that is already back in place, within 1e-7 on both axes, is not written again.
        if (std::fabs(offset.x() - initialOffset->x()) > 1e-7 || std::fabs(offset.y() - initialOffset->y()) > 1e-7)
            offset.set(initialOffset->x(), initialOffset->y());
    }
    // Cleared only after the restore, which needs both; a second destroy() then finds nothing to
    // put back.
    sprite = nullptr;
    initialOffset = nullptr;
}

PX_REGISTER(ShakeTween, "pixie.tweens.misc.ShakeTween") {
    r.field("intensity", &ShakeTween::intensity);
    r.field("axes", &ShakeTween::axes);
    r.field("sprite", &ShakeTween::sprite);
    r.field("initialOffset", &ShakeTween::initialOffset);
    r.method("tween", &ShakeTween::tween, {rt::Dynamic(0.05), rt::Dynamic(1), rt::Dynamic(PxAxes::XY)});
    r.constructor<rt::Dynamic, PxTweenManager*>({rt::Dynamic(), rt::Dynamic()});
}
