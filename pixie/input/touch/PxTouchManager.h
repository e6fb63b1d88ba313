#pragma once
// Minimal form of the touch manager: the frame loop's calls are accepted and
// no device is read yet. The touch input issue replaces this file in place.
#include "pixie/input/IPxInputManager.h"
#include "runtime/Reflect.h"

class PxTouchManager : public rt::Object, public IPxInputManager {
    PX_CLASS(PxTouchManager, rt::Object)
public:
    void destroy() override {}
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
};
