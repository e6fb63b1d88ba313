#pragma once
// PxG.vcr: the recording controls. Built without the debugger; only the
// pause state is real, and the frame loop reads it.
#include "runtime/Reflect.h"

class VCRFrontEnd : public rt::Object {
    PX_CLASS(VCRFrontEnd, rt::Object)
public:
    // Read-only from outside.
    bool paused = false;
    bool stepRequested = false;
    bool get_paused() const { return paused; }

    void pause();
    void resume();
};
