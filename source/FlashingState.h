#pragma once
// Shown once, before the title, while the main save holds no "flashing"
// setting: ENTER turns flashing lights off (and saves that), ESCAPE keeps
// them without saving anything; either way a new title screen follows, with
// no fade. The title skips the warning for the rest of the run once it has
// been answered (leftState).
#include "pixie/text/PxText.h"
#include "source/MusicBeatState.h"

class FlashingState : public MusicBeatState {
    PX_CLASS(FlashingState, MusicBeatState)
public:
    FlashingState() = default;

    static bool leftState;

    rt::Ref<PxText> warnText;

    // The warning's text, exactly as shown.
    static const char* const kWarning;

    void create() override;
    void update(double elapsed) override;

private:
    static void toTitle();
};
