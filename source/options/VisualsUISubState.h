#pragma once
// The visuals page: splashes, HUD, time bar, flashing lights, zooms, the
// health bar's opacity, the frame-rate counter and the pause music, which
// plays as a preview while chosen; the menu music comes back from its start
// when the page goes.
#include "source/options/BaseOptionsMenu.h"

class VisualsUISubState : public BaseOptionsMenu {
    PX_CLASS(VisualsUISubState, BaseOptionsMenu)
public:
    VisualsUISubState();

    // A pause song was previewed, so the menu music must come back.
    bool changedMusic = false;

    void onChangeFPSCounter();
    void onChangePauseMusic();
    void destroy() override;
};
