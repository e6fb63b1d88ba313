#include "source/WiggleEffect.h"

#include "pixie/graphics/tile/PxGraphicsShader.h"

WiggleEffect::WiggleEffect() = default;
WiggleEffect::~WiggleEffect() = default;

PX_REGISTER(WiggleEffect, "WiggleEffect") {
    r.field("shader", &WiggleEffect::shader);
}
