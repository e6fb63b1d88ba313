#pragma once
// STAND-IN for the credits screen, which is not built yet: a screen
// that only says where the player is, whose BACK returns to a new main
// menu. The real screen replaces this class in place (same path, same
// registered name "CreditsState").
#include "source/MusicBeatState.h"

class PxText;

class CreditsState : public MusicBeatState {
    PX_CLASS(CreditsState, MusicBeatState)
public:
    CreditsState() = default;

    rt::Ref<PxText> label;

    void create() override;
    void update(double elapsed) override;

private:
    bool left_ = false;
};
