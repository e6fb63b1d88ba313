#include "source/editors/CharacterEditorState.h"

PX_REGISTER(CharacterEditorState, "editors.CharacterEditorState") {
    using C = CharacterEditorState;
    r.constructor<std::string, bool>({rt::Dynamic("spooky"), rt::Dynamic(true)});
    r.field("daAnim", &C::daAnim);
    r.field("goToPlayState", &C::goToPlayState);
}
