#pragma once
// The graphics page: low quality, shaders, anti-aliasing (with the player
// character shown to judge it) and the frame rate, applied at once.
#include "source/options/BaseOptionsMenu.h"

class GraphicsSettingsSubState : public BaseOptionsMenu {
    PX_CLASS(GraphicsSettingsSubState, BaseOptionsMenu)
public:
    GraphicsSettingsSubState();

    // The page's own sprites (not its texts or row groups) take the setting.
    void onChangeAntiAliasing();
    // The game's update and draw rates follow the setting.
    void onChangeFramerate();
};
