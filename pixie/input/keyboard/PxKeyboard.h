#pragma once
// Minimal form of the keyboard manager: the frame loop's calls are accepted
// and nothing is read yet. The keyboard input issue replaces this file in
// place with the key-state tracking.
#include "pixie/input/IPxInputManager.h"
#include "runtime/Reflect.h"

class PxKeyboard : public rt::Object, public IPxInputManager {
    PX_CLASS(PxKeyboard, rt::Object)
public:
    // While false the keyboard does not update its key states.
    bool enabled = true;

    void destroy() override {}
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
};
