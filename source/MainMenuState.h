#pragma once
// STAND-IN for the main menu, which is not built yet: an empty screen the
// title leads to, holding the engine version text that scripts and the
// rich-presence client read. The real menu replaces this class in place
// (same path, same registered name "MainMenuState").
#include "source/MusicBeatState.h"

#include <string>

class MainMenuState : public MusicBeatState {
    PX_CLASS(MainMenuState, MusicBeatState)
public:
    MainMenuState() = default;

    static std::string velkinEngineVersion;
};
