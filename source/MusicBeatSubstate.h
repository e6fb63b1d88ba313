#pragma once
// The base of the sub-states shown over a screen (pause, game over, prompts,
// option pages, the fade): follows the song clock like the screens do, but
// without the note offset, and calls only beatHit.
#include "pixie/PxSubState.h"

#include <cstdint>

class Controls;

class MusicBeatSubstate : public PxSubState {
    PX_CLASS(MusicBeatSubstate, PxSubState)
public:
    MusicBeatSubstate() = default;

    double lastBeat = 0;
    double lastStep = 0;
    int32_t curStep = 0;
    int32_t curBeat = 0;

    rt::Ref<Controls> get_controls() const;

    void update(double elapsed) override;
    // Not called by update: a sub-state hears only beats.
    void stepHit();
    virtual void beatHit() {}
    void updateCurStep();
    void updateBeat();
};
