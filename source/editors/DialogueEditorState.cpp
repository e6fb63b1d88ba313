#include "source/editors/DialogueEditorState.h"

void DialogueEditorState::create() {
    editorstandin::build(*this, "Dialogue Editor", standIn);
    MusicBeatState::create();
}

void DialogueEditorState::update(double elapsed) {
    editorstandin::update(*this, standIn);
    MusicBeatState::update(elapsed);
}

PX_REGISTER(DialogueEditorState, "editors.DialogueEditorState") {
    r.constructor<>();
}
