/*
 * Gives transition effects their common finish sequence. start records the phase the motion must
 * reach; a derived effect detects its own end and calls delayThenFinish, whose timer leads to
 * onFinish. The base moves nothing, so an effect that does not override start or update never
 * finishes by itself.
 */
#include "pixie/addons/transition/TransitionEffect.h"

#include "pixie/PxG.h"
#include "pixie/addons/transition/TransitionPhase.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/util/PxTimer.h"

// Made by name without a record, an effect describes the default fade.
TransitionEffect::TransitionEffect(const rt::Ref<TransitionData>& data)
    : PxSpriteGroup(0, 0, 0), _data(data ? data : rt::make<TransitionData>()) {
    // A record that was destroyed, or whose parts a script cleared, reads as
    // its defaults instead of failing the switch that shows it.
    if (!_data->direction) _data->direction = rt::make<PxPoint>(0, 0);
    // Written back into the record, so its other holders see the filled-in value too.
    if (!_data->region) _data->region = rt::make<PxRect>(0, 0, PxG::width, PxG::height);
}

void TransitionEffect::start(int32_t status) {
    _started = true;
    // IN ends at FULL; any other status, OUT included, ends at EMPTY.
    _endStatus = status == TransitionPhase::IN ? TransitionPhase::FULL : TransitionPhase::EMPTY;
}

// An effect that keeps this empty version, as the fade does, sets its opening look in start.
void TransitionEffect::setStatus(int32_t) {}

void TransitionEffect::delayThenFinish() {
    rt::make<PxTimer>()->start(_finalDelayTime, rt::bindMethod(this, &TransitionEffect::onFinish));
}

void TransitionEffect::onFinish(PxTimer*) {
    finished = true;
    if (rt::Callback<void()> callback = finishCallback) {
        // Cleared before the call, so a second finish, even one from inside the callback, calls
        // nothing.
        finishCallback = nullptr;
        callback();
    }
}

void TransitionEffect::destroy() {
    PxSpriteGroup::destroy();
    finishCallback = nullptr;
}

PX_REGISTER(TransitionEffect, "pixie.addons.transition.TransitionEffect") {
    using T = TransitionEffect;
    r.field("finishCallback", &T::finishCallback);
    r.field("finished", &T::finished);
    r.field("_started", &T::_started);
    r.field("_endStatus", &T::_endStatus);
    r.field("_finalDelayTime", &T::_finalDelayTime);
    r.field("_data", &T::_data);
    r.method("start", &T::start);
    r.method("setStatus", &T::setStatus);
    r.method("delayThenFinish", &T::delayThenFinish);
    r.method("onFinish", &T::onFinish);
    r.constructor<rt::Ref<TransitionData>>({rt::Dynamic()});
}
