#pragma once
// Minimal form of the tween manager plugin: it exists, is never drawn and
// forgets its tweens when a state switch begins; there are no tweens yet.
// The tween issue replaces this file in place.
#include "pixie/PxBasic.h"

class PxTweenManager : public PxBasic {
    PX_CLASS(PxTweenManager, PxBasic)
public:
    PxTweenManager();
    ~PxTweenManager() override;

    void update(double elapsed) override {}
    void clear() {}
    void destroy() override;
};
