/*
 * Derives a number from the tween's scale and passes it to an optional callback. tween() stores
 * the start and the distance, then starts the clock; update() lets the base move scale before it
 * computes value.
 */
#include "pixie/tweens/misc/NumTween.h"

NumTween::NumTween(const rt::Dynamic& options, PxTweenManager* manager) : PxTween(options, manager) {}
NumTween::~NumTween() = default;

NumTween* NumTween::tween(double fromValue, double toValue, double newDuration, TweenFunction tweenFunction) {
    _start = value = fromValue;
    // A signed distance: from 10 to 4 it is -6, so a scale of 0.5 gives 7.
    _range = toValue - fromValue;
    duration = newDuration;
    _tweenFunction = std::move(tweenFunction);
    start();
    return this;
}

void NumTween::update(double elapsed) {
    PxTween::update(elapsed);
    value = _start + _range * scale;
    if (_tweenFunction) {
        auto function = _tweenFunction; // it may replace or drop itself
        function(value);
    }
}

void NumTween::destroy() {
    PxTween::destroy();
    // With the callback gone, an update() still under way sets value but calls nothing.
    _tweenFunction = nullptr;
}

PX_REGISTER(NumTween, "pixie.tweens.misc.NumTween") {
    r.field("value", &NumTween::value);
    r.field("_tweenFunction", &NumTween::_tweenFunction);
    r.field("_start", &NumTween::_start);
    r.field("_range", &NumTween::_range);
    r.method("tween", &NumTween::tween, {rt::Dynamic()});
    r.constructor<rt::Dynamic, PxTweenManager*>({rt::Dynamic(), rt::Dynamic()});
}
