#pragma once
// STAND-IN for the free-play menu, which is not built yet: a screen that
// only says where the player is, so the road out of a song has somewhere to
// land; BACK returns to a new main menu. The real menu replaces this class
// in place (same path, same registered name "FreeplayState").
#include "source/MusicBeatState.h"

#include <string>

class PxText;

class FreeplayState : public MusicBeatState {
    PX_CLASS(FreeplayState, MusicBeatState)
public:
    FreeplayState() = default;

    rt::Ref<PxText> label;

    void create() override;
    void update(double elapsed) override;

    // The story menu's lock rule.
    static bool weekIsLocked(const std::string& name);

private:
    bool left_ = false;
};
