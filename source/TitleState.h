#pragma once
// STAND-IN for the title screen, which is not built yet: the first state
// the game object runs, empty until the real screen replaces this class in
// place (same path, same registered name).
//
// The real screen, when created, starts the game's settings in this order:
// release cached assets (Paths::clearStoredMemory, then clearUnusedMemory),
// PlayerSettings::initAtStartup(), bind PxG::save to "tamblo" in
// "mosswick99", then ClientPrefs::loadPrefs(). It must call initAtStartup,
// not init: a single pad left in slot 1 makes init throw, and that must not
// end the program before the title shows.
#include "pixie/PxState.h"

class TitleState : public PxState {
    PX_CLASS(TitleState, PxState)
public:
    TitleState() = default;

    // The volume keys the title screen hands the sound front end; replaced
    // whenever the key bindings are applied.
    static rt::Ref<rt::Array> muteKeys;
    static rt::Ref<rt::Array> volumeDownKeys;
    static rt::Ref<rt::Array> volumeUpKeys;
};
