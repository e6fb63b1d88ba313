#pragma once
// Minimal form of the gamepad manager: the frame loop's calls are accepted and
// no device is read yet. The gamepad input issue replaces this file in place.
#include "pixie/input/IPxInputManager.h"
#include "runtime/Reflect.h"

class PxGamepadManager : public rt::Object, public IPxInputManager {
    PX_CLASS(PxGamepadManager, rt::Object)
public:
    void destroy() override {}
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
};
