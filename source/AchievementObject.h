#pragma once
// The toast shown when an achievement unlocks: a black box in the top-left
// corner with the achievement's icon, name and description that fades in,
// stays and fades out, then calls `onFinish`. Opening it saves the settings,
// which carry the unlock to the save slot. A tag no table row holds shows
// empty texts and no icon.
#include "pixie/group/PxSpriteGroup.h"
#include "runtime/Callback.h"

#include <cstdint>
#include <string>

class PxCamera;
class PxTween;

class AchievementObject : public PxSpriteGroup {
    PX_CLASS(AchievementObject, PxSpriteGroup)
public:
    explicit AchievementObject(const std::string& name = "", PxCamera* camera = nullptr);
    ~AchievementObject() override;

    rt::Callback<void()> onFinish;
    // The fade running now, or null once the toast has faded out.
    rt::Ref<PxTween> alphaTween;

    // Closing the toast early means onFinish never runs.
    void destroy() override;

    // Shows frame `index` of the icon grid on the sprite as its one
    // animation "icon"; false (the sprite untouched) when there is no such
    // row or no grid picture.
    static bool showIcon(PxSprite& sprite, int32_t index);
};
