#pragma once
// What a transition looks like: "fade", "tiles" or "none", its colour,
// length, direction of travel, the tiles' sheet for "tiles" and the area it
// covers. The tween options record is written by the fade that uses it.
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>

class TransitionData : public rt::Object, public IPxDestroyable {
    PX_CLASS(TransitionData, rt::Object)
public:
    // A missing region covers the whole game.
    explicit TransitionData(const std::string& type = "fade", uint32_t color = 0xFFFFFFFF, double duration = 1.0,
                            rt::Ref<PxPoint> direction = nullptr, rt::Ref<rt::Anon> tileData = nullptr,
                            rt::Ref<PxRect> region = nullptr);

    std::string type;
    // Fields asset, width, height and frameRate, each optional.
    rt::Ref<rt::Anon> tileData;
    uint32_t color;
    double duration;
    rt::Ref<PxPoint> direction;
    rt::Ref<rt::Anon> tweenOptions;
    rt::Ref<PxRect> region;

    void destroy() override;
};
