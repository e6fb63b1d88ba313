#pragma once
// STAND-IN for the week editor, which is not built yet (editorstandin): the
// editor chooser opens it and ESCAPE returns to a new chooser. The real
// editor replaces this class in place (same path, same registered name).
#include "source/MusicBeatState.h"
#include "runtime/Dynamic.h"
#include "source/editors/EditorStandIn.h"

#include <array>
#include <optional>
#include <string>

class WeekEditorState : public MusicBeatState {
    PX_CLASS(WeekEditorState, MusicBeatState)
public:
    explicit WeekEditorState(rt::Dynamic weekFile = {}) : weekFile(std::move(weekFile)) {}

    // The week given to edit, or null (kept for the editor).
    rt::Dynamic weekFile;

    editorstandin::Parts standIn;

    // The week's "songs" made to match the songs text: names split at ",",
    // surplus entries dropped, new ones given the opponent's icon and
    // colour; a renamed entry keeps an icon and colour it has. A missing or
    // wrong-kind "songs" (or entry) is made anew.
    static void rebuildSongs(rt::Dynamic& week, const std::string& songsText);
    // A colour pasted as text: the first three whole numbers of its
    // comma-separated parts (negatives made positive, 256 and above 255);
    // nothing when fewer than three parts hold a number.
    static std::optional<std::array<int32_t, 3>> pasteColor(const std::string& text);

    void create() override;
    void update(double elapsed) override;
};
