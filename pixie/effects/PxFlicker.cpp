/*
 * Blinks an object by toggling its visibility on each timer loop, with at most one binding per
 * object in a shared map. flicker takes an instance from the pool, starts its timer and binds it;
 * flickerProgress then runs per loop until the last one, or until stop ends it early. Both ways
 * end in release, which unbinds the object and returns the instance to the pool. Because instances
 * are reused, _run changes at every start and release, so code resuming after a callback can tell
 * whether its own run is still going.
 */
#include "pixie/effects/PxFlicker.h"

#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/util/PxTimer.h"
#include "runtime/Num.h"
#include "runtime/Trace.h"

#include <cmath>

PX_POOL_REGISTER(PxFlicker, "pixie.util.PxPool_pixie_effects_PxFlicker")

namespace {

rt::Dynamic key(const rt::Ref<PxObject>& object) { return rt::Dynamic(object); }

// Null when nothing is bound, or what a script bound is no flicker.
rt::Ref<PxFlicker> boundFlicker(const rt::Ref<PxObject>& object) {
    return dynamic_cast<PxFlicker*>(PxFlicker::_boundObjects()->get(key(object)).asObject());
}

// trunc(duration / interval), where 0 means endless. An interval of 0 (no
// frame time yet) would give an infinite count: the timer, 0 s long, would
// then run two billion loops in one update; it gets one loop instead and
// ends at the next step. 0 / 0 stays endless, as a duration of 0 is.
int32_t loopsFor(double duration, double interval) {
    // With 0.1 s and an interval of 0.04 s this is 2.5, cut to 2 toggles.
    const double loops = duration / interval;
    if (std::isnan(loops)) return 0;
    if (std::isinf(loops)) return 1;
    return rt::toInt(loops);
}

} // namespace

PxFlicker::PxFlicker() = default;
PxFlicker::~PxFlicker() = default;

rt::Ref<PxPool<PxFlicker>>& PxFlicker::_pool() { return pxSharedPool<PxFlicker>(); }

rt::Ref<rt::Map>& PxFlicker::_boundObjects() {
    // Never freed, like the pools: flickers may be released at shut-down.
    static auto* map = new rt::Ref<rt::Map>();
    if (!*map) *map = rt::make<rt::Map>(rt::Map::KeyKind::Object);
    return *map;
}

rt::Ref<PxFlicker> PxFlicker::flicker(const rt::Ref<PxObject>& object, double duration, double interval,
                                      bool endVisibility, bool forceRestart, FlickerCallback completionCallback,
                                      FlickerCallback progressCallback) {
    if (!object) {
        PX_TRACE("PxFlicker.flicker: no object to flicker");
        return nullptr;
    }
    if (isFlickering(object)) {
        // The running flicker is returned with its old settings; the new duration, interval and
        // callbacks are dropped.
        if (!forceRestart) return boundFlicker(object);
        stopFlickering(object);
    }
    if (interval <= 0) interval = PxG::elapsed;

    rt::Ref<PxFlicker> f = pxTakeShared<PxFlicker>();
    f->start(object, duration, interval, endVisibility, std::move(completionCallback), std::move(progressCallback));
    _boundObjects()->set(key(object), rt::Dynamic(f));
    return f;
}

bool PxFlicker::isFlickering(const rt::Ref<PxObject>& object) {
    return object && _boundObjects()->exists(key(object));
}

void PxFlicker::stopFlickering(const rt::Ref<PxObject>& object) {
    if (!object) return;
    if (rt::Ref<PxFlicker> f = boundFlicker(object)) f->stop();
    // A binding a script wrote without a flicker behind it goes as well.
    else _boundObjects()->remove(key(object));
}

void PxFlicker::start(const rt::Ref<PxObject>& newObject, double newDuration, double newInterval,
                      bool newEndVisibility, FlickerCallback newCompletion, FlickerCallback newProgress) {
    ++_run;
    object = newObject;
    duration = newDuration;
    interval = newInterval;
    endVisibility = newEndVisibility;
    completionCallback = std::move(newCompletion);
    progressCallback = std::move(newProgress);
    timer = rt::make<PxTimer>();
    timer->start(interval, rt::bindMethod(this, &PxFlicker::flickerProgress), loopsFor(duration, interval));
}

void PxFlicker::flickerProgress(PxTimer* firing) {
    rt::Ref<PxFlicker> keep(this);
    // Either callback may stop or restart this flicker, so the run number is noted before calling
    // out.
    const uint32_t run = _run;
    if (!object) return;
    object->set_visible(!object->visible);
    if (progressCallback) {
        // The call goes through a copy, since the callback may lead to the field being cleared or
        // replaced while it still runs.
        auto callback = progressCallback;
        callback(this);
        if (_run != run || !object) return;
    }
    // A direct call may pass no timer; the flicker's own then decides whether this was the last
    // loop.
    PxTimer* t = firing ? firing : timer.get();
    // An endless timer has loops of 0 and must not count as finished here.
    if (t && t->loops > 0 && t->get_loopsLeft() <= 0) {
        object->set_visible(endVisibility);
        if (completionCallback) {
            auto callback = completionCallback;
            callback(this);
            // A changed run means release has already happened; going on would put the instance in
            // the pool twice or end a new run.
            if (_run != run) return;
        }
        release();
    }
}

// Leaves the object visible whatever endVisibility says, and does not call completionCallback.
void PxFlicker::stop() {
    rt::Ref<PxFlicker> keep(this);
    if (timer) timer->cancel();
    if (object) object->set_visible(true);
    release();
}

void PxFlicker::release() {
    rt::Ref<PxFlicker> keep(this);
    ++_run;
    // The object is the map key, so the binding has to go while the field is still set; keep holds
    // the instance if the map had the last reference.
    if (object) _boundObjects()->remove(key(object));
    _pool()->put(keep);
}

// Neither cancels the timer nor unbinds the object: stop and release do that first. A late
// flickerProgress finds object null and returns at once.
void PxFlicker::destroy() {
    object = nullptr;
    timer = nullptr;
    completionCallback = nullptr;
    progressCallback = nullptr;
}

PX_REGISTER(PxFlicker, "pixie.effects.PxFlicker") {
    using F = PxFlicker;
    rt::Dynamic none, t(true);
    r.implements<IPxDestroyable>();
    r.field("object", &F::object);
    r.field("endVisibility", &F::endVisibility);
    r.field("timer", &F::timer);
    r.field("completionCallback", &F::completionCallback);
    r.field("progressCallback", &F::progressCallback);
    r.field("duration", &F::duration);
    r.field("interval", &F::interval);
    r.staticField("_pool", &F::_pool());
    r.staticField("_boundObjects", &F::_boundObjects());
    r.staticMethod("flicker", &F::flicker,
                   {rt::Dynamic(1.0), rt::Dynamic(0.04), t, t, none, none});
    r.staticMethod("isFlickering", &F::isFlickering);
    r.staticMethod("stopFlickering", &F::stopFlickering);
    r.method("start", &F::start);
    r.method("stop", &F::stop);
    r.method("release", &F::release);
    r.method("destroy", &F::destroy);
    r.method("flickerProgress", &F::flickerProgress);
    r.constructor<>();
}
