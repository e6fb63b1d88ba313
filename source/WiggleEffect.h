#pragma once
// STAND-IN for the wiggle shader effect, which is not built yet: an effect
// made with its defaults whose shader is still to come (null). Gameplay only
// keeps one for scripts. The real class replaces this one in place (same
// path, same registered name "WiggleEffect").
#include "runtime/Reflect.h"

class PxGraphicsShader;

class WiggleEffect : public rt::Object {
    PX_CLASS(WiggleEffect, rt::Object)
public:
    WiggleEffect();
    ~WiggleEffect() override;

    rt::Ref<PxGraphicsShader> shader;
};
