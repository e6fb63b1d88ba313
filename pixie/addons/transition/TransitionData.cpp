/*
 * Holds the settings that transition effects read, and fills in what the caller left out: a zero
 * direction and a region of the game's size, read once when the record is made. One record may
 * serve several states, as the defaults of PxTransitionableState do, so whatever an effect writes
 * into it reaches later users.
 */
#include "pixie/addons/transition/TransitionData.h"

#include "pixie/PxG.h"

TransitionData::TransitionData(const std::string& t, uint32_t c, double d, rt::Ref<PxPoint> dir,
                               rt::Ref<rt::Anon> tiles, rt::Ref<PxRect> r)
    : type(t), tileData(std::move(tiles)), color(c), duration(d),
      direction(dir ? std::move(dir) : rt::make<PxPoint>(0, 0)), tweenOptions(rt::make<rt::Anon>()),
      region(r ? std::move(r) : rt::make<PxRect>(0, 0, PxG::width, PxG::height)) {
    tweenOptions->set("onComplete", rt::Dynamic());
}

void TransitionData::destroy() {
    tileData = nullptr;
    direction = nullptr;
    if (tweenOptions) {
        // Emptied before release, because a tween may still hold the options and with them the
        // callback.
        tweenOptions->set("onComplete", rt::Dynamic());
        tweenOptions->set("ease", rt::Dynamic());
    }
    tweenOptions = nullptr;
    region = nullptr;
}

PX_REGISTER(TransitionData, "pixie.addons.transition.TransitionData") {
    using T = TransitionData;
    const rt::Dynamic none;
    r.field("type", &T::type);
    r.field("tileData", &T::tileData);
    r.field("color", &T::color);
    r.field("duration", &T::duration);
    r.field("direction", &T::direction);
    r.field("tweenOptions", &T::tweenOptions);
    r.field("region", &T::region);
    r.method("destroy", &T::destroy);
    r.constructor<std::string, uint32_t, double, rt::Ref<PxPoint>, rt::Ref<rt::Anon>, rt::Ref<PxRect>>(
        {rt::Dynamic("fade"), rt::Dynamic(static_cast<int32_t>(0xFFFFFFFF)), rt::Dynamic(1.0), none, none, none});
}
