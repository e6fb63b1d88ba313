#pragma once
// The editor chooser: the six editors as large menu text, and the mod
// directory the editors read and save in, shown in a bar at the bottom.
// UP and DOWN move the highlight (wrapping), LEFT and RIGHT cycle the mod
// directory (the global Paths::currentModDirectory, kept when an editor
// opens and preselected on the next visit), ACCEPT opens the highlighted
// editor with the music silenced, BACK returns to a new main menu.
#include "source/MusicBeatState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Alphabet;
class PxText;
template <class T>
class PxTypedGroup;

class MasterEditorMenu : public MusicBeatState {
    PX_CLASS(MasterEditorMenu, MusicBeatState)
public:
    MasterEditorMenu();

    std::vector<std::string> options;
    rt::Ref<PxTypedGroup<Alphabet>> grpTexts;
    // Element 0 (null) stands for no mod directory.
    std::vector<std::optional<std::string>> directories;
    int32_t curSelected = 0;
    int32_t curDirectory = 0;
    rt::Ref<PxText> directoryTxt;

    void update(double elapsed) override;
    void create() override;

    void changeSelection(int32_t change = 0);
    void changeDirectory(int32_t change = 0);

    // The editor behind a label, ready to switch to (null for no label of
    // the list); whether it goes through the loading step.
    static rt::Ref<PxState> editorFor(const std::string& label, bool& throughLoading);
};
