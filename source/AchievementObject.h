#pragma once
// STAND-IN for the achievement unlock toast, which is not built yet: it
// saves the settings when it opens, shows the tag as text and calls
// `onFinish` 3.5 s later, as the real toast does (without its icon, texts
// from the table and fades). The real class replaces this one in place
// (same path, same registered name "AchievementObject").
#include "pixie/group/PxSpriteGroup.h"
#include "runtime/Callback.h"

#include <string>

class PxCamera;
class PxTimer;

class AchievementObject : public PxSpriteGroup {
    PX_CLASS(AchievementObject, PxSpriteGroup)
public:
    explicit AchievementObject(const std::string& name = "", PxCamera* camera = nullptr);
    ~AchievementObject() override;

    std::string name;
    rt::Callback<void()> onFinish;

    // Closing the toast early means onFinish never runs.
    void destroy() override;

private:
    rt::Ref<PxTimer> shown_;
};
