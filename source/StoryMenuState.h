#pragma once
// STAND-IN for the story menu, which is not built yet: a screen that only
// says where the player is (BACK returns to a new main menu), plus the
// week-completion map that the title screen loads, gameplay marks and the
// menus' lock rule reads. The real menu replaces this class in place (same
// path, same registered name "StoryMenuState").
#include "source/MusicBeatState.h"

#include "runtime/Dynamic.h"

#include <string>

class PxText;

class StoryMenuState : public MusicBeatState {
    PX_CLASS(StoryMenuState, MusicBeatState)
public:
    StoryMenuState() = default;

    // Week file name → Bool; a week is completed when its entry is true.
    // Saved under "weekCompleted". The title screen may replace it with
    // null when the save holds something else; readers take that as empty.
    static rt::Ref<rt::Map> weekCompleted;

    rt::Ref<PxText> label;

    void create() override;
    void update(double elapsed) override;

    // True when the loaded week `name` has startUnlocked false, a non-empty
    // weekBefore, and no true entry for weekBefore in weekCompleted. An
    // unknown week is not locked.
    static bool weekIsLocked(const std::string& name);

private:
    bool left_ = false;
};
