#include "source/options/NotesSubState.h"

#include "source/MenuStandIn.h"

void NotesSubState::update(double elapsed) {
    menustandin::closeOnBack(*this);
    MusicBeatSubstate::update(elapsed);
}

PX_REGISTER(NotesSubState, "options.NotesSubState") { r.constructor<>(); }
