#pragma once
// Small pieces that several parts of the play screen build the same way.
#include "pixie/PxBasic.h"
#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
#include "pixie/math/PxPoint.h"
#include "pixie/tweens/PxTween.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace playpieces {

// A camera list of one camera.
inline rt::Ref<PxCameraList> onlyCamera(const rt::Ref<PxCamera>& camera) {
    auto list = rt::make<PxCameraList>();
    list->push(camera);
    return list;
}

// Makes `basic` drawn by `camera` alone.
inline void drawOnly(PxBasic* basic, const rt::Ref<PxCamera>& camera) {
    if (basic) basic->set_cameras(onlyCamera(camera));
}

// A solid `width` × `height` rectangle at (x, y), fixed to the screen: the
// covers and backdrops of the openings and cut-scenes.
inline rt::Ref<PxSprite> solidCover(double x, double y, int32_t width, int32_t height, uint32_t color) {
    auto cover = rt::make<PxSprite>(x, y);
    cover->makeGraphic(width, height, color);
    cover->scrollFactor->set(0, 0);
    return cover;
}

// A tween options record with an ease (null: the tween's default) and a
// completion.
inline rt::Dynamic tweenOptions(double (*ease)(double), std::function<void()> done) {
    auto record = rt::make<rt::Anon>();
    if (ease) record->set("ease", rt::Dynamic(PxTween::EaseFunction(ease).function()));
    rt::Callback<void(PxTween*)> complete = [done = std::move(done)](PxTween*) { done(); };
    record->set("onComplete", rt::Dynamic(complete.function()));
    return rt::Dynamic(record);
}

} // namespace playpieces
