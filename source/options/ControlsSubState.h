#pragma once
// STAND-IN for the controls page, which is not built yet: an empty page
// over the options hub that BACK closes. The real page replaces this class
// in place (same path, same registered name "options.ControlsSubState").
#include "source/MusicBeatSubstate.h"

class ControlsSubState : public MusicBeatSubstate {
    PX_CLASS(ControlsSubState, MusicBeatSubstate)
public:
    ControlsSubState() = default;

    void update(double elapsed) override;
};
