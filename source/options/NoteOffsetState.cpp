#include "source/options/NoteOffsetState.h"

#include "pixie/text/PxText.h"
#include "source/MenuStandIn.h"
#include "source/options/OptionsState.h"

void NoteOffsetState::create() {
    MusicBeatState::create();
    label = menustandin::addLabel(*this, "Delay and combo");
}

void NoteOffsetState::update(double elapsed) {
    menustandin::backTo(*this, left_, [] { return rt::Ref<PxState>(rt::make<OptionsState>()); });
    MusicBeatState::update(elapsed);
}

PX_REGISTER(NoteOffsetState, "options.NoteOffsetState") {
    r.field("label", &NoteOffsetState::label);
    r.constructor<>();
}
