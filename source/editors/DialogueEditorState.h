#pragma once
// STAND-IN for the dialogue editor, which is not built yet (editorstandin): the
// editor chooser opens it and ESCAPE returns to a new chooser. The real
// editor replaces this class in place (same path, same registered name).
#include "source/MusicBeatState.h"
#include "source/editors/EditorStandIn.h"

class DialogueEditorState : public MusicBeatState {
    PX_CLASS(DialogueEditorState, MusicBeatState)
public:
    DialogueEditorState() = default;

    editorstandin::Parts standIn;

    void create() override;
    void update(double elapsed) override;
};
