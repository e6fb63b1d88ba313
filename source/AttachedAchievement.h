#pragma once
// An achievement's icon beside a menu text: the icon when the achievement
// is unlocked, a lock otherwise (also for a tag no table row holds). It
// follows `sprTracker` from the left. No menu makes one; it is reachable
// by name.
#include "pixie/PxSprite.h"

#include <string>

class AttachedAchievement : public PxSprite {
    PX_CLASS(AttachedAchievement, PxSprite)
public:
    explicit AttachedAchievement(double x = 0, double y = 0, const std::string& name = "");

    rt::Ref<PxSprite> sprTracker;
    std::string tag;

    void changeAchievement(const std::string& tag);
    void reloadAchievementImage();
    void update(double elapsed) override;
};
