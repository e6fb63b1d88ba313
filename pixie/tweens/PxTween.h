#pragma once
// Minimal form of PxTween: only the global manager that the plugin front
// end makes. The tween issue replaces this file in place with the tweens.
#include "pixie/tweens/PxTweenManager.h"

class PxTween : public rt::Object {
    PX_CLASS(PxTween, rt::Object)
public:
    static rt::Ref<PxTweenManager> globalManager;
};
