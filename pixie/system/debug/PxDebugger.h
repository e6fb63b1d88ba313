#pragma once
// The debugger's own layer on the display list. Nothing builds a debugger in
// this program, so it holds no panels of its own; the interaction window
// tells the debugger's interface from the game by looking for one of these
// among an object's ancestors.
#include "platform/display/Sprite.h"
#include "runtime/Reflect.h"

class PxDebugger : public platform::Sprite {
    PX_CLASS(PxDebugger, platform::Sprite)
public:
    PxDebugger() = default;
};
