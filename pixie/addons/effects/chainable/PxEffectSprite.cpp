#include "pixie/addons/effects/chainable/PxEffectSprite.h"

#include "pixie/PxG.h"
#include "pixie/addons/effects/chainable/IPxEffect.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/bitmap/BitmapData.h"

namespace {
// fn(effect) for every effect of the list, in order (active or not); the
// length is read again before each step and each effect is held meanwhile.
template <class F>
void eachEffect(const rt::Ref<rt::Array>& effects, F&& fn) {
    rt::Ref<rt::Array> list = effects;
    for (int32_t i = 0; list && i < list->length(); ++i) {
        rt::Dynamic item = list->get(i);
        if (auto* effect = item.as<IPxEffect>()) fn(*effect);
    }
}
} // namespace

PxEffectSprite::PxEffectSprite(const rt::Ref<PxSprite>& newTarget, const rt::Ref<rt::Array>& newEffects)
    : PxSprite(0, 0) {
    target = newTarget;
    effects = newEffects ? newEffects : rt::make<rt::Array>();
    _effectOffset = PxPoint::get(0, 0);
}

void PxEffectSprite::update(double elapsed) {
    if (updateTargetAnimation && target && target->numFrames > 1) target->updateAnimation(elapsed);
    if (effectsEnabled)
        eachEffect(effects, [&](IPxEffect& effect) {
            if (effect.isActive()) effect.update(elapsed);
        });
    PxSprite::update(elapsed);
}

void PxEffectSprite::show(const platform::BitmapData& picture) {
    // Only a bitmap this sprite made is written into: pixels loaded from
    // elsewhere may be shared with other sprites.
    if (_shown && get_pixels() == _shown && _shown->width() == picture.width() &&
        _shown->height() == picture.height()) {
        _shown->copyPixels(picture, picture.rect(), platform::Point(0, 0));
        return;
    }
    GraphicRef old = graphic;
    const bool oldWasOurs = _shown && old && old->bitmap == _shown;
    _shown = picture.clone();
    set_pixels(_shown);
    if (oldWasOurs && old != graphic && old->get_useCount() <= 0) PxG::bitmap->remove(old);
}

void PxEffectSprite::draw() {
    // Destroyed: nothing left to draw with.
    if (destroyed()) return;
    if (rt::Ref<PxSprite> source = target) {
        if (source->dirty) source->drawFrame();
        if (BitmapRef frame = source->framePixels) {
            // Drawn over cleared pixels the frame lands unchanged: a plain
            // copy gives the same pixels at a fraction of the cost.
            keepCopyOf(_frameCopy, *frame);
            _effectOffset->set(0, 0);
            const platform::BitmapData* picture = _frameCopy.get();
            if (effectsEnabled)
                eachEffect(effects, [&](IPxEffect& effect) {
                    if (!effect.isActive()) return;
                    picture = &effect.render(*picture);
                    if (PxBasePoint* shift = effect.effectOffset())
                        _effectOffset->set(_effectOffset->x() + shift->x(), _effectOffset->y() + shift->y());
                });
            show(*picture);
            if (effectsEnabled) _flashRect.setTo(0, 0, picture->width(), picture->height());
        }
    }
    PxSprite::draw();
}

void PxEffectSprite::screenPosition(PxCamera* camera, double& sx, double& sy) {
    PxSprite::screenPosition(camera, sx, sy);
    if (_effectOffset) {
        sx += _effectOffset->x();
        sy += _effectOffset->y();
    }
}

void PxEffectSprite::destroy() {
    eachEffect(effects, [](IPxEffect& effect) { effect.destroy(); });
    effects = nullptr;
    _effectOffset = PxDestroyUtil::put(_effectOffset);
    target = nullptr;
    _frameCopy = PxDestroyUtil::dispose(_frameCopy.get());
    _shown = nullptr;
    PxSprite::destroy();
}

PX_REGISTER(PxEffectSprite, "pixie.addons.effects.chainable.PxEffectSprite") {
    using T = PxEffectSprite;
    r.field("effectsEnabled", &T::effectsEnabled);
    r.field("target", &T::target);
    r.field("updateTargetAnimation", &T::updateTargetAnimation);
    r.field("effects", &T::effects);
    r.field("_effectOffset", &T::_effectOffset);
    r.constructor<rt::Ref<PxSprite>, rt::Ref<rt::Array>>({rt::Dynamic(), rt::Dynamic()});
}
