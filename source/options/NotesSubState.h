#pragma once
// STAND-IN for the note colours page, which is not built yet: an empty
// page over the options hub that BACK closes. The real page replaces this
// class in place (same path, same registered name "options.NotesSubState").
#include "source/MusicBeatSubstate.h"

class NotesSubState : public MusicBeatSubstate {
    PX_CLASS(NotesSubState, MusicBeatSubstate)
public:
    NotesSubState() = default;

    void update(double elapsed) override;
};
