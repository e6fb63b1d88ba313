#pragma once
// STAND-IN for the character editor, which is not built yet
// (editorstandin): gameplay's character key switches to it with the
// opponent's name, the editor chooser with "bf"; ESCAPE returns to gameplay
// when it was opened from there (goToPlayState), else to a new chooser.
#include "source/MusicBeatState.h"
#include "source/editors/EditorStandIn.h"

#include <string>

class CharacterEditorState : public MusicBeatState {
    PX_CLASS(CharacterEditorState, MusicBeatState)
public:
    explicit CharacterEditorState(std::string daAnim = "spooky", bool goToPlayState = true)
        : daAnim(std::move(daAnim)), goToPlayState(goToPlayState) {}

    // The character opened, and whether leaving returns to gameplay.
    std::string daAnim;
    bool goToPlayState = true;

    editorstandin::Parts standIn;

    void create() override;
    void update(double elapsed) override;
};
