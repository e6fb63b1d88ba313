#pragma once
// What the input front end drives every input manager through, once per
// step (update), at state switches (reset) and on focus changes.
#include "pixie/util/IPxDestroyable.h"

class IPxInputManager : public IPxDestroyable {
public:
    void destroy() override = 0;
    virtual void reset() = 0;
    virtual void update() = 0;
    virtual void onFocus() = 0;
    virtual void onFocusLost() = 0;
};
