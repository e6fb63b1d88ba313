#pragma once
// PxG.vcr: the recording controls. Built without the debugger; only the
// pause state is real, and the frame loop reads it.
#include "runtime/Reflect.h"

#include <functional>

class VCRFrontEnd : public rt::Object {
    PX_CLASS(VCRFrontEnd, rt::Object)
public:
    // Read-only from outside.
    bool paused = false;
    bool stepRequested = false;
    bool get_paused() const { return paused; }

    void pause();
    void resume();

    // Shows (true) or hides (false) the platform's own mouse cursor. The
    // program's entry point installs the platform's; without one (tests,
    // tools) the call is dropped.
    static std::function<void(bool)> setSystemCursorVisible;
};
