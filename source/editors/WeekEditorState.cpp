#include "source/editors/WeekEditorState.h"

void WeekEditorState::create() {
    editorstandin::build(*this, "Week Editor", standIn);
    MusicBeatState::create();
}

void WeekEditorState::update(double elapsed) {
    editorstandin::update(*this, standIn);
    MusicBeatState::update(elapsed);
}

PX_REGISTER(WeekEditorState, "editors.WeekEditorState") {
    using C = WeekEditorState;
    r.field("weekFile", &C::weekFile);
    r.constructor<rt::Dynamic>({rt::Dynamic()});
}
