/*
 * Shows a state over its parent, on top of a one-pixel background sprite that carries the
 * background colour. Closing goes through the weakly held parent, so the request does nothing when
 * the parent is gone or has another sub-state open.
 */
#include "pixie/PxSubState.h"

#include "pixie/PxG.h"
#include "pixie/system/PxBGSprite.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/bitmap/BitmapData.h"

PxSubState::PxSubState(uint32_t bgColor) : PxState(0) {
    // Made before the colour is set, since set_bgColor paints into this sprite's pixel and would
    // otherwise only store the number.
    if (PxG::renderTile) _bgSprite = rt::make<PxBGSprite>();
    set_bgColor(bgColor);
}
PxSubState::~PxSubState() = default;

void PxSubState::close() {
    rt::Ref<PxState> parent = _parentState.lock();
    if (parent && parent->subState.get() == this) parent->closeSubState();
}

uint32_t PxSubState::set_bgColor(uint32_t color) {
    if (PxG::renderTile && _bgSprite)
        if (PxSprite::BitmapRef pixels = _bgSprite->get_pixels()) pixels->setPixel32(0, 0, color);
    return _bgColor = color;
}

void PxSubState::destroy() {
    PxState::destroy();
    openCallback = nullptr;
    closeCallback = nullptr;
    // Destroyed, not just dropped: its one-pixel graphic is its own, and
    // would otherwise stay in the bitmap cache with a use for good.
    _bgSprite = PxDestroyUtil::destroy(_bgSprite);
    _parentState = nullptr;
}

void PxSubState::draw() {
    // Drawn first so that whatever PxState draws lands on top of the background.
    if (_bgSprite) _bgSprite->draw();
    PxState::draw();
}

PX_REGISTER(PxSubState, "pixie.PxSubState") {
    r.field("openCallback", &PxSubState::openCallback);
    r.field("closeCallback", &PxSubState::closeCallback);
    r.field("_bgSprite", &PxSubState::_bgSprite);
    r.property("_parentState", &PxSubState::get__parentState);
    r.field("_bgColor", &PxSubState::_bgColor);
    r.field("_created", &PxSubState::_created);
    r.method("close", &PxSubState::close);
    r.constructor<uint32_t>({rt::Dynamic(0)});
}
