#pragma once
// STAND-IN for the outdated-version screen, which is not built yet: the
// title leads here instead of the main menu when its update flag is set
// (nothing in the game sets it). The real screen replaces this class in
// place (same path, same registered name "OutdatedState").
#include "source/MusicBeatState.h"

class OutdatedState : public MusicBeatState {
    PX_CLASS(OutdatedState, MusicBeatState)
public:
    OutdatedState() = default;
};
