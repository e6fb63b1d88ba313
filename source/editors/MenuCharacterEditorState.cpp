#include "source/editors/MenuCharacterEditorState.h"

void MenuCharacterEditorState::create() {
    editorstandin::build(*this, "Menu Character Editor", standIn);
    MusicBeatState::create();
}

void MenuCharacterEditorState::update(double elapsed) {
    editorstandin::update(*this, standIn);
    MusicBeatState::update(elapsed);
}

PX_REGISTER(MenuCharacterEditorState, "editors.MenuCharacterEditorState") {
    r.constructor<>();
}
