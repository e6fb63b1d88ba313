#include "source/options/ControlsSubState.h"

#include "source/MenuStandIn.h"

void ControlsSubState::update(double elapsed) {
    menustandin::closeOnBack(*this);
    MusicBeatSubstate::update(elapsed);
}

PX_REGISTER(ControlsSubState, "options.ControlsSubState") { r.constructor<>(); }
