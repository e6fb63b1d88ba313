#pragma once
// STAND-IN for the achievement unlock toast, which is not built yet: it
// keeps its tag and its finish callback and shows nothing. The real class
// replaces this one in place (same path, same registered name
// "AchievementObject").
#include "pixie/group/PxSpriteGroup.h"
#include "runtime/Callback.h"

#include <string>

class PxCamera;

class AchievementObject : public PxSpriteGroup {
    PX_CLASS(AchievementObject, PxSpriteGroup)
public:
    explicit AchievementObject(const std::string& name = "", PxCamera* camera = nullptr);

    std::string name;
    rt::Callback<void()> onFinish;
};
