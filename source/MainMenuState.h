#pragma once
// STAND-IN for the main menu, which is not built yet: it holds only the
// engine version text that scripts and the rich-presence client read. The
// real menu replaces this class in place (same path, same registered name
// "MainMenuState").
#include "runtime/Reflect.h"

#include <string>

class MainMenuState : public rt::Object {
    PX_CLASS(MainMenuState, rt::Object)
public:
    static std::string velkinEngineVersion;
};
