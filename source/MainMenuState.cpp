#include "source/MainMenuState.h"

std::string MainMenuState::velkinEngineVersion = "0.5.2h";

PX_REGISTER(MainMenuState, "MainMenuState") { r.staticField("velkinEngineVersion", &MainMenuState::velkinEngineVersion); }
