#pragma once
// Stand-in: the character editor is not built yet. Gameplay's character
// key switches to it with the opponent's name; it only keeps what it was
// opened with.
#include "source/MusicBeatState.h"

#include <string>

class CharacterEditorState : public MusicBeatState {
    PX_CLASS(CharacterEditorState, MusicBeatState)
public:
    explicit CharacterEditorState(std::string daAnim = "spooky", bool goToPlayState = true)
        : daAnim(std::move(daAnim)), goToPlayState(goToPlayState) {}

    // The character opened, and whether leaving returns to gameplay.
    std::string daAnim;
    bool goToPlayState = true;
};
