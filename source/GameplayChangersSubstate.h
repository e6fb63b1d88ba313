#pragma once
// STAND-IN for the gameplay modifiers screen, which is not built yet: an
// empty sub-state the menus open with CONTROL and that BACK closes. The
// real screen replaces this class in place (same path, same registered
// name "GameplayChangersSubstate").
#include "source/MusicBeatSubstate.h"

class GameplayChangersSubstate : public MusicBeatSubstate {
    PX_CLASS(GameplayChangersSubstate, MusicBeatSubstate)
public:
    GameplayChangersSubstate() = default;

    void update(double elapsed) override;
};
