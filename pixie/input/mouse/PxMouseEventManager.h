#pragma once
// Minimal form of the per-sprite mouse callback plugin: it exists, is never
// drawn and drops its registrations when a state switch begins; nothing
// registers yet. The mouse input issue replaces this file in place.
#include "pixie/PxBasic.h"

class PxMouseEventManager : public PxBasic {
    PX_CLASS(PxMouseEventManager, PxBasic)
public:
    PxMouseEventManager();
    ~PxMouseEventManager() override;

    void update(double elapsed) override {}
    void removeAll() {}
    void destroy() override;
};
