#pragma once
// Minimal form of the mouse manager: it keeps the cursor container it is
// given and the position fields the engine reads, and tracks nothing yet.
// The mouse input issue replaces this file in place.
#include "pixie/input/IPxInputManager.h"
#include "runtime/Reflect.h"

namespace platform {
class DisplayObjectContainer;
}

class PxMouse : public rt::Object, public IPxInputManager {
    PX_CLASS(PxMouse, rt::Object)
public:
    explicit PxMouse(platform::DisplayObjectContainer* cursorContainer = nullptr);
    ~PxMouse() override;

    int x = 0;
    int y = 0;
    int screenX = 0;
    int screenY = 0;
    // True when the platform's own cursor is shown instead of the engine's.
    bool useSystemCursor = false;
    bool enabled = true;
    bool destroyed = false;

    // The display container that holds the engine's cursor picture
    // (non-owning: the game sprite owns it).
    rt::Weak<platform::DisplayObjectContainer> _cursorContainer;

    void destroy() override;
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
};
