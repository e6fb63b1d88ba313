#include "source/FreeplayState.h"

#include "pixie/text/PxText.h"
#include "source/StoryMenuState.h"

void FreeplayState::create() {
    MusicBeatState::create();
    label = rt::make<PxText>(0, 0, 0, std::string("Free play"), 32);
    label->screenCenter();
    add(label.get());
}

bool FreeplayState::weekIsLocked(const std::string& name) { return StoryMenuState::weekIsLocked(name); }

PX_REGISTER(FreeplayState, "FreeplayState") {
    r.field("label", &FreeplayState::label);
    r.staticMethod("weekIsLocked", &FreeplayState::weekIsLocked);
    r.constructor<>();
}
