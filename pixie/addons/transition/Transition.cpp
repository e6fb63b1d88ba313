/*
 * Wraps a single effect in a sub-state and forwards phase changes, start, updates and the finish
 * callback to it. createEffect picks the effect from the record's type; for a null record or
 * another type _effect stays null and the forwarding calls do nothing. The callback has to be set
 * before start if the finish is to be heard.
 */
#include "pixie/addons/transition/Transition.h"

#include "pixie/addons/transition/TransitionFade.h"
#include "pixie/addons/transition/TransitionTiles.h"

Transition::Transition(const rt::Ref<TransitionData>& data) : PxSubState(0x00000000) {
    _effect = createEffect(data);
    if (_effect) {
        _effect->scrollFactor->set(0, 0);
        add(_effect.get());
    }
}

rt::Ref<TransitionEffect> Transition::createEffect(const rt::Ref<TransitionData>& data) {
    if (!data) return nullptr;
    if (data->type == "fade") return rt::make<TransitionFade>(data);
    if (data->type == "tiles") return rt::make<TransitionTiles>(data);
    return nullptr;
}

rt::Callback<void()> Transition::get_finishCallback() const {
    return _effect ? _effect->finishCallback : rt::Callback<void()>();
}

rt::Callback<void()> Transition::set_finishCallback(const rt::Callback<void()>& callback) {
    if (!_effect) return nullptr;
    _effect->finishCallback = callback;
    return callback;
}

void Transition::start(int32_t status) {
    if (rt::Ref<TransitionEffect> e = _effect) e->start(status);
}

void Transition::setStatus(int32_t status) {
    if (rt::Ref<TransitionEffect> e = _effect) e->setStatus(status);
}

void Transition::update(double elapsed) {
    // Code run by the update may destroy this sub-state, and destroy clears _effect; the local
    // references keep both objects alive until the call returns.
    rt::Ref<Transition> keep(this);
    PxSubState::update(elapsed);
    if (rt::Ref<TransitionEffect> e = _effect) e->update(elapsed);
}

void Transition::destroy() {
    PxSubState::destroy();
    if (rt::Ref<TransitionEffect> e = _effect) {
        // Cleared first, so a finish timer that is still running finds no callback to call.
        e->finishCallback = nullptr;
        e->destroy();
    }
    _effect = nullptr;
}

PX_REGISTER(Transition, "pixie.addons.transition.Transition") {
    r.field("_effect", &Transition::_effect);
    r.property("finishCallback", &Transition::get_finishCallback, &Transition::set_finishCallback);
    r.staticMethod("createEffect", &Transition::createEffect);
    r.method("start", &Transition::start);
    r.method("setStatus", &Transition::setStatus);
    r.constructor<rt::Ref<TransitionData>>({rt::Dynamic()});
}
