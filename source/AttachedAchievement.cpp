/*
 * Shows one achievement's picture at reduced size and keeps it at a fixed distance from another
 * sprite. The constructor and changeAchievement both store the tag before reloading, because the
 * reload reads the tag to choose the picture.
 */
#include "source/AttachedAchievement.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/math/PxPoint.h"
#include "source/AchievementObject.h"
#include "source/Achievements.h"
#include "source/ClientPrefs.h"
#include "source/Paths.h"

AttachedAchievement::AttachedAchievement(double x, double y, const std::string& name) : PxSprite(x, y), tag(name) {
    reloadAchievementImage();
    antialiasing = ClientPrefs::globalAntialiasing;
}

void AttachedAchievement::changeAchievement(const std::string& newTag) {
    tag = newTag;
    reloadAchievementImage();
}

void AttachedAchievement::reloadAchievementImage() {
    const bool unlocked = Achievements::isAchievementUnlocked(tag);
    // The index lookup runs only for an unlocked tag; when showIcon answers false, the lock is
    // loaded as well.
    if (!unlocked || !AchievementObject::showIcon(*this, Achievements::getAchievementIndex(tag)))
        loadGraphic(rt::Dynamic(Paths::image(std::string("lockedachievement"))));
    scale->set(0.7, 0.7);
    // Comes after the scale so that the hitbox matches the reduced picture.
    updateHitbox();
}

void AttachedAchievement::update(double elapsed) {
    // A tracker at (400, 100) puts the icon at (270, 125).
    if (sprTracker) setPosition(sprTracker->x - 130, sprTracker->y + 25);
    PxSprite::update(elapsed);
}

PX_REGISTER(AttachedAchievement, "AttachedAchievement") {
    using A = AttachedAchievement;
    r.field("sprTracker", &A::sprTracker);
    r.field("tag", &A::tag);
    r.method("changeAchievement", &A::changeAchievement);
    r.method("reloadAchievementImage", &A::reloadAchievementImage);
    r.constructor<double, double, std::string>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic("")});
}
