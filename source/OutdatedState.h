#pragma once
// Tells the player that a newer version exists and offers its download
// page: ENTER opens the page in the browser and ESCAPE skips it; either way
// the text fades for a second and the main menu follows. The title leads
// here instead of the main menu only when its update flag is set, which
// nothing does yet: the game asks no server for the newest version.
#include "source/MusicBeatState.h"

class PxText;

class OutdatedState : public MusicBeatState {
    PX_CLASS(OutdatedState, MusicBeatState)
public:
    OutdatedState() = default;

    // Set by the answer, so further keys are ignored while the text fades.
    static bool leftState;
    // The page ENTER opens (a build setting).
    static const char* const downloadPage;

    rt::Ref<PxText> warnText;

    void create() override;
    void update(double elapsed) override;
};
