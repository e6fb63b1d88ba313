#pragma once
// STAND-IN for the options hub, which is not built yet: a screen
// that only says where the player is, whose BACK returns to a new main
// menu. The real screen replaces this class in place (same path, same
// registered name "options.OptionsState").
#include "source/MusicBeatState.h"

class PxText;

class OptionsState : public MusicBeatState {
    PX_CLASS(OptionsState, MusicBeatState)
public:
    OptionsState() = default;

    rt::Ref<PxText> label;

    void create() override;
    void update(double elapsed) override;

private:
    bool left_ = false;
};
