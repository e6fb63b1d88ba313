#pragma once
// The gameplay page: controller mode, scroll direction and centring, ghost
// tapping, the reset key, the hit sound's volume, the rating offset, the
// three hit windows and the safe frames.
#include "source/options/BaseOptionsMenu.h"

class GameplaySettingsSubState : public BaseOptionsMenu {
    PX_CLASS(GameplaySettingsSubState, BaseOptionsMenu)
public:
    GameplaySettingsSubState();
};
