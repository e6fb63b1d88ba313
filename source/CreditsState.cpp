#include "source/CreditsState.h"

#include "pixie/text/PxText.h"
#include "source/MenuStandIn.h"

void CreditsState::create() {
    MusicBeatState::create();
    label = menustandin::addLabel(*this, "Credits");
}

void CreditsState::update(double elapsed) {
    menustandin::backToMainMenu(*this, left_);
    MusicBeatState::update(elapsed);
}

PX_REGISTER(CreditsState, "CreditsState") {
    r.field("label", &CreditsState::label);
    r.constructor<>();
}
