#pragma once
// Small pieces that several parts of the play screen build the same way.
#include "pixie/PxBasic.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/tweens/PxTween.h"
#include "source/CustomFadeTransition.h"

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

// The three cameras of a screen with a stage, made the game's cameras in
// this order: the stage's (the default for new objects), the HUD's and the
// top one the fade draws on, the last two see-through.
struct StageCameras {
    rt::Ref<PxCamera> game, hud, other;
};
inline StageCameras useStageCameras() {
    StageCameras c{rt::make<PxCamera>(), rt::make<PxCamera>(), rt::make<PxCamera>()};
    c.hud->bgColor &= 0x00FFFFFF;
    c.other->bgColor &= 0x00FFFFFF;
    PxG::cameras->reset(c.game);
    PxG::cameras->add(c.hud);
    PxG::cameras->add(c.other);
    PxCamera::set_defaultCameras(onlyCamera(c.game));
    CustomFadeTransition::nextCamera = c.other;
    return c;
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
