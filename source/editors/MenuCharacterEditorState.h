#pragma once
// STAND-IN for the menu character editor, which is not built yet (editorstandin): the
// editor chooser opens it and ESCAPE returns to a new chooser. The real
// editor replaces this class in place (same path, same registered name).
#include "source/MusicBeatState.h"
#include "source/editors/EditorStandIn.h"

class MenuCharacterEditorState : public MusicBeatState {
    PX_CLASS(MenuCharacterEditorState, MusicBeatState)
public:
    MenuCharacterEditorState() = default;

    editorstandin::Parts standIn;

    void create() override;
    void update(double elapsed) override;
};
