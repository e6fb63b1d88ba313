/*
 * Builds a sprite from an atlas animation or a still image, then lets another sprite steer it. The
 * constructor settles the picture once; update copies the tracked sprite's state every frame, so
 * values set by hand on a copied property last only until the next update.
 */
#include "source/AttachedSprite.h"

#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/PxGraphic.h"
#include "source/ClientPrefs.h"
#include "source/Paths.h"

AttachedSprite::AttachedSprite(const std::optional<std::string>& file, const std::optional<std::string>& anim,
                               const std::optional<std::string>& library, bool loop)
    : PxSprite(0, 0) {
    // The library and loop arguments count only in this branch; the still image ignores both.
    if (anim) {
        set_frames(Paths::getSparrowAtlas(file, library));
        animation->addByPrefix("idle", *anim, 24, loop);
        animation->play(std::string("idle"));
    } else if (file) {
        loadGraphic(rt::Dynamic(Paths::image(file)));
    }
    antialiasing = ClientPrefs::globalAntialiasing;
    scrollFactor->set(0, 0);
}

void AttachedSprite::update(double elapsed) {
    PxSprite::update(elapsed);
    // With no tracker, position, scroll factor, angle and alpha stay as they were last set.
    if (!sprTracker) return;
    setPosition(sprTracker->x + xAdd, sprTracker->y + yAdd);
    scrollFactor->set(sprTracker->scrollFactor->x(), sprTracker->scrollFactor->y());
    if (copyAngle) set_angle(sprTracker->angle + angleAdd);
    // Multiplying lets a fading tracker fade this sprite too: alpha 0.5 with alphaMult 0.6 gives
    // 0.3.
    if (copyAlpha) set_alpha(sprTracker->alpha * alphaMult);
    if (copyVisible) visible = sprTracker->visible;
}

PX_REGISTER(AttachedSprite, "AttachedSprite") {
    using A = AttachedSprite;
    r.field("sprTracker", &A::sprTracker);
    r.field("xAdd", &A::xAdd);
    r.field("yAdd", &A::yAdd);
    r.field("angleAdd", &A::angleAdd);
    r.field("alphaMult", &A::alphaMult);
    r.field("copyAngle", &A::copyAngle);
    r.field("copyAlpha", &A::copyAlpha);
    r.field("copyVisible", &A::copyVisible);
    r.constructor<std::optional<std::string>, std::optional<std::string>, std::optional<std::string>, bool>(
        {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(false)});
}
