#pragma once
// The input manager that would poll controllers of the controller interface;
// with no such service it does nothing, and nothing makes one.
#include "pixie/input/IPxInputManager.h"
#include "runtime/Reflect.h"

class PxSteamUpdater : public rt::Object, public IPxInputManager {
    PX_CLASS(PxSteamUpdater, rt::Object)
public:
    double controllerTime = 0;
    double originTime = 0;

    void destroy() override {}
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
};
