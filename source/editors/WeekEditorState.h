#pragma once
// STAND-IN for the week editor, which is not built yet (editorstandin): the
// editor chooser opens it and ESCAPE returns to a new chooser. The real
// editor replaces this class in place (same path, same registered name).
#include "source/MusicBeatState.h"
#include "runtime/Dynamic.h"
#include "source/editors/EditorStandIn.h"

class WeekEditorState : public MusicBeatState {
    PX_CLASS(WeekEditorState, MusicBeatState)
public:
    explicit WeekEditorState(rt::Dynamic weekFile = {}) : weekFile(std::move(weekFile)) {}

    // The week given to edit, or null (kept for the editor).
    rt::Dynamic weekFile;

    editorstandin::Parts standIn;

    void create() override;
    void update(double elapsed) override;
};
