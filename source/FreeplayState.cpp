#include "source/FreeplayState.h"

#include "pixie/text/PxText.h"
#include "source/MenuStandIn.h"
#include "source/StoryMenuState.h"

void FreeplayState::create() {
    MusicBeatState::create();
    label = menustandin::addLabel(*this, "Free play");
}

void FreeplayState::update(double elapsed) {
    menustandin::backToMainMenu(*this, left_);
    MusicBeatState::update(elapsed);
}

bool FreeplayState::weekIsLocked(const std::string& name) { return StoryMenuState::weekIsLocked(name); }

PX_REGISTER(FreeplayState, "FreeplayState") {
    r.field("label", &FreeplayState::label);
    r.staticMethod("weekIsLocked", &FreeplayState::weekIsLocked);
    r.constructor<>();
}
