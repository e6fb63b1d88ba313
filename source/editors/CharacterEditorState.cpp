#include "source/editors/CharacterEditorState.h"

void CharacterEditorState::create() {
    editorstandin::build(*this, "Character Editor: " + daAnim, standIn);
    MusicBeatState::create();
}

void CharacterEditorState::update(double elapsed) {
    editorstandin::update(*this, standIn, goToPlayState);
    MusicBeatState::update(elapsed);
}

PX_REGISTER(CharacterEditorState, "editors.CharacterEditorState") {
    using C = CharacterEditorState;
    r.constructor<std::string, bool>({rt::Dynamic("spooky"), rt::Dynamic(true)});
    r.field("daAnim", &C::daAnim);
    r.field("goToPlayState", &C::goToPlayState);
}
