#include "pixie/PxSubState.h"


PxSubState::PxSubState(uint32_t bgColor) : PxState(0) { set_bgColor(bgColor); }
PxSubState::~PxSubState() = default;

void PxSubState::close() {
    rt::Ref<PxState> parent = _parentState.lock();
    if (parent && parent->subState.get() == this) parent->closeSubState();
}

uint32_t PxSubState::set_bgColor(uint32_t color) { return _bgColor = color; }

void PxSubState::destroy() {
    PxState::destroy();
    openCallback = nullptr;
    closeCallback = nullptr;
    _bgSprite = nullptr;
    _parentState = nullptr;
}

void PxSubState::draw() {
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
