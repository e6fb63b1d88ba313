#include "source/editors/DialogueCharacterEditorState.h"

void DialogueCharacterEditorState::create() {
    editorstandin::build(*this, "Dialogue Portrait Editor", standIn);
    MusicBeatState::create();
}

void DialogueCharacterEditorState::update(double elapsed) {
    editorstandin::update(*this, standIn);
    MusicBeatState::update(elapsed);
}

PX_REGISTER(DialogueCharacterEditorState, "editors.DialogueCharacterEditorState") {
    r.constructor<>();
}
