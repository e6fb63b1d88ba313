#include "source/options/OptionsState.h"

#include "pixie/text/PxText.h"
#include "source/MenuStandIn.h"

void OptionsState::create() {
    MusicBeatState::create();
    label = menustandin::addLabel(*this, "Options");
}

void OptionsState::update(double elapsed) {
    menustandin::backToMainMenu(*this, left_);
    MusicBeatState::update(elapsed);
}

PX_REGISTER(OptionsState, "options.OptionsState") {
    r.field("label", &OptionsState::label);
    r.constructor<>();
}
