#pragma once
// Minimal form of PxMouseEvent: only the global manager that the plugin
// front end makes. The mouse input issue replaces this file in place.
#include "pixie/input/mouse/PxMouseEventManager.h"

class PxMouseEvent : public rt::Object {
    PX_CLASS(PxMouseEvent, rt::Object)
public:
    static rt::Ref<PxMouseEventManager> globalManager;
};
