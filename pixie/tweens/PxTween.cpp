/*
 * Drives a tween from its options record to its end. Each update moves the clock
 * `_secondsSinceStart`, and once the delay and duration have passed, the step only marks the tween
 * finished. finish() then counts the run, calls onComplete and lets the type decide: persistent
 * and one-shot tweens end and hand over to their chain, looping and ping-pong ones restart.
 * `executions` selects the start or loop delay, and `_delayToUse` remembers the delay chosen for
 * the current run. The duration has to be set before start(), which refuses to activate a tween of
 * length 0. The static entry points forward to the global manager.
 */
#include "pixie/tweens/PxTween.h"

#include "pixie/PxSprite.h"
#include "pixie/math/PxPoint.h"
#include "pixie/tweens/misc/AngleTween.h"
#include "pixie/tweens/misc/ColorTween.h"
#include "pixie/tweens/misc/ShakeTween.h"
#include "pixie/tweens/motion/CircularMotion.h"
#include "pixie/tweens/motion/CubicMotion.h"
#include "pixie/tweens/motion/LinearMotion.h"
#include "pixie/tweens/motion/LinearPath.h"
#include "pixie/tweens/motion/QuadMotion.h"
#include "pixie/tweens/motion/QuadPath.h"
#include "pixie/util/PxAxes.h"
#include "pixie/tweens/misc/NumTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "runtime/Error.h"

#include <cmath>
#include <limits>

// Empty until it is assigned. While it is empty the static entry points and wait() throw, but the
// constructor does not: it leaves the tween without a manager, and finish() and cancel() then skip
// the removal.
rt::Ref<PxTweenManager> PxTween::globalManager;

namespace {
PxTweenManager& theGlobalManager() {
    if (!PxTween::globalManager) throw rt::Error("There is no global tween manager before the engine starts.");
    return *PxTween::globalManager;
}
} // namespace

bool pxTweenIsObject(const rt::Dynamic& value) {
    switch (value.kind()) {
    case rt::Kind::String:
    case rt::Kind::Array:
    case rt::Kind::Object:
    case rt::Kind::Map:
    case rt::Kind::Class:
    case rt::Kind::Instance: return true;
    default: return false;
    }
}

// Each round reads one leading piece from the current target and cuts it off the field. For
// "scale.x" the target becomes the object's `scale` and the field "x". A path without a dot
// returns the object itself, unchecked.
PxTweenPath pxTweenResolvePath(const rt::Dynamic& object, std::string_view path) {
    PxTweenPath out{object, path, {}, true};
    for (size_t dot = out.field.find('.'); dot != std::string_view::npos; dot = out.field.find('.')) {
        const std::string_view piece = out.field.substr(0, dot);
        out.target = rt::getProperty(out.target, piece);
        if (!pxTweenIsObject(out.target)) {
            // The field is not shortened on this exit. If `b` in "a.b.c" reads as null, `broken`
            // is "b", the field is still "b.c" and the target is null, so callers have to test
            // `resolved` before using the target.
            out.target = nullptr;
            out.broken = piece;
            out.resolved = false;
            break;
        }
        out.field.remove_prefix(dot + 1);
    }
    return out;
}

// The new tween is neither started nor put in a manager's list here, and its duration is still 0.
PxTween::PxTween(const rt::Dynamic& options, PxTweenManager* m) {
    const rt::Dynamic resolved = resolveTweenOptions(options);
    const rt::Dynamic typeValue = rt::getProperty(resolved, "type");
    // A boolean type counts as a number: true gives 1 (PERSIST), while false and values that are
    // no number give 0, which set_type() turns into ONESHOT.
    set_type(typeValue.isBool() ? (typeValue.asBool() ? 1 : 0) : typeValue.isNumber() ? typeValue.asInt() : 0);
    onStart = rt::fromDynamic<TweenCallback>(rt::getProperty(resolved, "onStart"));
    onUpdate = rt::fromDynamic<TweenCallback>(rt::getProperty(resolved, "onUpdate"));
    onComplete = rt::fromDynamic<TweenCallback>(rt::getProperty(resolved, "onComplete"));
    ease = rt::fromDynamic<EaseFunction>(rt::getProperty(resolved, "ease"));
    auto delay = [&](const char* name) -> std::optional<double> {
        const rt::Dynamic v = rt::getProperty(resolved, name);
        if (v.isNull()) return std::nullopt;
        // A delay that is no number waits for nothing rather than for ever.
        const double d = pxTweenNumber(v, 0);
        return std::isnan(d) ? 0 : d;
    };
    // No run has completed yet, so this also sets `_delayToUse` to the start delay. Missing delays
    // become 0.
    setDelays(delay("startDelay"), delay("loopDelay"));
    manager = m ? m : globalManager.get();
}

PxTween::~PxTween() = default;

rt::Dynamic PxTween::resolveTweenOptions(const rt::Dynamic& options) {
    // Only records can carry options; anything else counts as none.
    if (!options.isAnon() && !options.isInstance()) return rt::newAnon({{"type", rt::Dynamic(ONESHOT)}});
    if (rt::getProperty(options, "type").isNull()) rt::setProperty(options, "type", rt::Dynamic(ONESHOT));
    return options;
}

// --- the entry points ------------------------------------------------------

rt::Ref<VarTween> PxTween::tween(const rt::Dynamic& object, const rt::Dynamic& values, std::optional<double> duration,
                                 const rt::Dynamic& options) {
    // Like the other entry points below, this passes its arguments on unchanged, so an empty
    // duration or speed reaches the manager still empty.
    return theGlobalManager().tween(object, values, duration, options);
}

rt::Ref<NumTween> PxTween::num(double fromValue, double toValue, std::optional<double> duration,
                               const rt::Dynamic& options, rt::Callback<void(double)> tweenFunction) {
    return theGlobalManager().num(fromValue, toValue, duration, options, std::move(tweenFunction));
}

rt::Ref<ColorTween> PxTween::color(PxSprite* sprite, std::optional<double> duration, uint32_t fromColor,
                                   uint32_t toColor, const rt::Dynamic& options) {
    return theGlobalManager().color(sprite, duration, fromColor, toColor, options);
}

rt::Ref<AngleTween> PxTween::angle(PxSprite* sprite, double fromAngle, double toAngle, std::optional<double> duration,
                                   const rt::Dynamic& options) {
    return theGlobalManager().angle(sprite, fromAngle, toAngle, duration, options);
}

rt::Ref<ShakeTween> PxTween::shake(PxSprite* sprite, std::optional<double> intensity, std::optional<double> duration,
                                   std::optional<int32_t> axes, const rt::Dynamic& options) {
    return theGlobalManager().shake(sprite, intensity, duration, axes, options);
}

rt::Ref<LinearMotion> PxTween::linearMotion(PxObject* object, double fromX, double fromY, double toX, double toY,
                                            std::optional<double> durationOrSpeed, std::optional<bool> useDuration,
                                            const rt::Dynamic& options) {
    return theGlobalManager().linearMotion(object, fromX, fromY, toX, toY, durationOrSpeed, useDuration, options);
}

rt::Ref<QuadMotion> PxTween::quadMotion(PxObject* object, double fromX, double fromY, double controlX, double controlY,
                                        double toX, double toY, std::optional<double> durationOrSpeed,
                                        std::optional<bool> useDuration, const rt::Dynamic& options) {
    return theGlobalManager().quadMotion(object, fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed,
                                         useDuration, options);
}

rt::Ref<CubicMotion> PxTween::cubicMotion(PxObject* object, double fromX, double fromY, double aX, double aY,
                                          double bX, double bY, double toX, double toY,
                                          std::optional<double> duration, const rt::Dynamic& options) {
    return theGlobalManager().cubicMotion(object, fromX, fromY, aX, aY, bX, bY, toX, toY, duration, options);
}

rt::Ref<CircularMotion> PxTween::circularMotion(PxObject* object, double centerX, double centerY, double radius,
                                                double angle, bool clockwise, std::optional<double> durationOrSpeed,
                                                std::optional<bool> useDuration, const rt::Dynamic& options) {
    return theGlobalManager().circularMotion(object, centerX, centerY, radius, angle, clockwise, durationOrSpeed,
                                             useDuration, options);
}

rt::Ref<LinearPath> PxTween::linearPath(PxObject* object, const rt::Ref<PxArray<PxBasePoint>>& points,
                                        std::optional<double> durationOrSpeed, std::optional<bool> useDuration,
                                        const rt::Dynamic& options) {
    return theGlobalManager().linearPath(object, points, durationOrSpeed, useDuration, options);
}

rt::Ref<QuadPath> PxTween::quadPath(PxObject* object, const rt::Ref<PxArray<PxBasePoint>>& points,
                                    std::optional<double> durationOrSpeed, std::optional<bool> useDuration,
                                    const rt::Dynamic& options) {
    return theGlobalManager().quadPath(object, points, durationOrSpeed, useDuration, options);
}

void PxTween::cancelTweensOf(const rt::Dynamic& object, const rt::Ref<rt::Array>& fieldPaths) {
    theGlobalManager().cancelTweensOf(object, fieldPaths);
}

void PxTween::completeTweensOf(const rt::Dynamic& object, const rt::Ref<rt::Array>& fieldPaths) {
    theGlobalManager().completeTweensOf(object, fieldPaths);
}

// --- the clock --------------------------------------------------------------

PxTween* PxTween::setDelays(std::optional<double> newStartDelay, std::optional<double> newLoopDelay) {
    set_startDelay(newStartDelay.value_or(0));
    set_loopDelay(newLoopDelay.value_or(0));
    return this;
}

// The sign is dropped, so -0.5 waits half a second. After the first completed run the new value is
// only stored, because the run in progress then uses the loop delay.
double PxTween::set_startDelay(double value) {
    const double d = std::fabs(value);
    if (executions == 0) _delayToUse = d;
    return startDelay = d;
}

// Before the first completion the value is only stored, and start() picks it up for later runs.
// After it, the run in progress changes too. With an old delay of 1 and a new one of 3, a clock at
// 1.4 moves to 3.4 and stays 0.4 into its run, while a clock at 0.4 stays put and has 2.6 left to
// wait.
double PxTween::set_loopDelay(std::optional<double> value) {
    const double d = std::fabs(value.value_or(0));
    if (executions > 0) {
        // A later run stays where it stands: past its delay it keeps its
        // progress (the clock moves by the change of the delay), within it
        // the time already waited counts toward the new delay. Shifting by
        // the delay's growth alone would rewind a run whose old delay was
        // not 0, even when the value set is the same.
        if (_secondsSinceStart >= _delayToUse) _secondsSinceStart += d - _delayToUse;
        _delayToUse = d;
    }
    return loopDelay = d;
}

// Linear progress, before easing and without regard to `backward`. It is 0 during the delay and
// can pass 1 when the last update overshoots the end.
double PxTween::get_percent() const { return std::fmax(_secondsSinceStart - _delayToUse, 0) / duration; }

// Moves only the clock; `scale` follows in the next update. With a delay of 1 and a duration of 2,
// 0.5 puts the clock at 2, so whatever was left of the delay is skipped.
double PxTween::set_percent(double value) {
    _secondsSinceStart = duration * value + _delayToUse;
    return value;
}

// The direction bit needs a kind beside it: 0 becomes ONESHOT (8), and BACKWARD alone (16) becomes
// 17, a persistent tween running backward. `backward` is set anew from the bit, so assigning a
// type also resets the direction a ping-pong tween had reached.
int32_t PxTween::set_type(int32_t value) {
    if (value == 0) value = ONESHOT;
    else if (value == BACKWARD) value = PERSIST | BACKWARD;
    backward = (value & BACKWARD) != 0;
    return type = value;
}

// Reactivating carries out a restart() that was asked for while the tween was inactive. That
// start() sets the clock to 0, whereas a plain pause and resume keeps its progress.
bool PxTween::set_active(bool value) {
    active = value;
    if (_waitingForRestart && value) start();
    return value;
}

// Changes only the link: neither manager's list is touched here, and the reference is weak, so it
// does not keep the manager alive.
rt::Ref<PxTweenManager> PxTween::set_manager(const rt::Ref<PxTweenManager>& value) {
    manager = value.get();
    return value;
}

PxTween* PxTween::start() {
    _waitingForRestart = false;
    _secondsSinceStart = 0;
    // Depends on `executions`: with a start delay of 2 and a loop delay of 0.5, a restart during
    // the first run waits 2 again, and one after a completed run waits 0.5.
    _delayToUse = currentDelay();
    // A tween of no length would finish in every update: it stays inactive
    // (and so does a chain behind it) until it is cancelled or removed.
    if (duration == 0) {
        active = false;
        return this;
    }
    active = true;
    // Clearing this makes onStart fire again in each new run, loops included, once that run is
    // past its delay.
    _running = false;
    finished = false;
    return this;
}

// Reaching the end only sets `finished`; the caller has to follow up with finish().
void PxTween::update(double elapsed) { step(elapsed); }

void PxTween::started() {
    // Set before the callback, so that a restart made inside onStart can clear it again and the
    // new run reports its own start.
    _running = true;
    if (onStart) {
        auto callback = onStart; // it may replace or drop itself
        callback(this);
    }
}

// Called only when onUpdate is set. The copy keeps the function alive if the callback replaces or
// clears onUpdate while it runs.
void PxTween::updated() {
    auto callback = onUpdate;
    callback(this);
}

// --- ending -----------------------------------------------------------------

void PxTween::finish() {
    // Callbacks and the removal below may drop the last other reference to this tween, so it is
    // held until the method returns.
    rt::Ref<PxTween> keep(this);
    // Counted before onComplete, so the callback sees this run included, and before restart(), so
    // that start() takes the loop delay.
    ++executions;
    if (onComplete) {
        auto callback = onComplete;
        callback(this);
    }
    // Read after the callback, so a type assigned in onComplete already decides this ending. The
    // direction bit is masked out: 24 (ONESHOT with BACKWARD) counts as 8.
    const int32_t kind = type & ~BACKWARD;
    if (kind == PERSIST || kind == ONESHOT) {
        // Has to come before the removal: the chain handover needs this tween's manager and
        // follow-up list, and destroy() drops both. It also deactivates the tween, so a start()
        // made inside onComplete does not last for these types.
        onEnd();
        _secondsSinceStart = startDelay + duration;
        if (kind == ONESHOT)
            if (rt::Ref<PxTweenManager> m = manager.lock()) m->remove(this, true);
    } else if (kind == LOOPING || kind == PINGPONG) {
        // `_delayToUse` still holds the ended run's delay here, while currentDelay() already
        // answers with the loop delay. With no delay and a duration of 2, a clock at 2.5 leaves
        // 0.5 and a linear scale of 0.25, or 0.75 once a ping-pong tween has turned backward. The
        // restart() below sets the clock of an active tween back to 0, so only `scale` keeps the
        // overshoot.
        _secondsSinceStart = std::fmod(_secondsSinceStart - _delayToUse, duration) + _delayToUse;
        scale = std::fmax(_secondsSinceStart - _delayToUse, 0) / duration;
        if (ease && scale > 0 && scale < 1) scale = ease(scale);
        if (kind == PINGPONG) {
            backward = !backward;
            if (backward) scale = 1 - scale;
        }
        // If onComplete paused or cancelled the tween, it is inactive by now, and this only notes
        // the restart instead of reviving it.
        restart();
    }
    // Other combinations only count completions: such a tween stays active
    // and finished, so it completes again in every later update.
}

void PxTween::setVarsOnEnd() {
    set_active(false);
    _running = false;
    finished = true;
}

void PxTween::onEnd() {
    setVarsOnEnd();
    processTweenChain();
}

// Ends the tween without calling onComplete, but the chain still moves on: the next follow-up
// starts. Use cancelChain() to stop the follow-ups too.
void PxTween::cancel() {
    rt::Ref<PxTween> keep(this);
    onEnd();
    if (rt::Ref<PxTweenManager> m = manager.lock()) m->remove(this, true);
}

// Cancels a follow-up that has already started first, down the line, then drops the waiting ones.
// The list has to be cleared before cancel(), whose onEnd() would otherwise start its first entry.
void PxTween::cancelChain() {
    rt::Ref<PxTween> keep(this);
    if (rt::Ref<PxTween> next = _nextTweenInChain) next->cancelChain();
    _chainedTweens = nullptr;
    cancel();
}

void PxTween::restart() {
    if (active) start();
    else _waitingForRestart = true;
}

// Leaves the flags and the clock alone. A later cancel() finds no chain and no manager, so all it
// does is mark the tween ended.
void PxTween::destroy() {
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    ease = nullptr;
    manager = nullptr;
    _chainedTweens = nullptr;
    _nextTweenInChain = nullptr;
}

// The base has no target and so matches nothing; tweens that act on an object override this.
bool PxTween::isTweenOf(const rt::Dynamic&, const std::optional<std::string>&) { return false; }

// --- chains -----------------------------------------------------------------

PxTween* PxTween::then(PxTween* tween) { return addChainedTween(tween); }

// The pause is a number tween from 0 to 0 that serves only for its duration. It is made on the
// global manager, even if this tween belongs to another one.
PxTween* PxTween::wait(double delay) {
    rt::Ref<NumTween> pause = theGlobalManager().num(0, 0, delay);
    return addChainedTween(pause.get());
}

// Returns this tween, not the added one, so a.then(b).then(c) queues both on a, and c runs after
// b.
PxTween* PxTween::addChainedTween(PxTween* tween) {
    if (!tween) return this;
    rt::Ref<PxTween> keep(tween);
    // The follow-up may already be active and listed, so it is stopped and taken out of its list,
    // or it would run at once instead of waiting its turn. `keep` holds it meanwhile, as that list
    // may own the only other reference.
    tween->setVarsOnEnd();
    if (rt::Ref<PxTweenManager> m = tween->manager.lock()) m->remove(tween, false);
    if (!_chainedTweens) _chainedTweens = rt::make<TweenList>();
    _chainedTweens->push(keep);
    return this;
}

// Takes the first follow-up off the list and starts it. The rest of the list moves on with it, so
// this tween lets go of its own reference afterwards.
void PxTween::processTweenChain() {
    if (!_chainedTweens || _chainedTweens->items.empty()) return;
    auto& items = _chainedTweens->items;
    _nextTweenInChain = items.front();
    items.erase(items.begin());
    doNextTween(_nextTweenInChain.get());
    _chainedTweens = nullptr;
}

// The follow-up joins this tween's manager, whichever one it was created on. One that is already
// active is not started again but still inherits the rest of the chain.
void PxTween::doNextTween(PxTween* tween) {
    if (!tween) return;
    rt::Ref<PxTween> keep(tween);
    if (!tween->active) {
        tween->start();
        if (rt::Ref<PxTweenManager> m = manager.lock()) m->add(tween);
    }
    tween->setChain(_chainedTweens);
}

// A tween's own follow-ups come before the inherited ones: if b has [d] and inherits [c], it
// continues with [d, c]. The joined list is a new one, so neither source list changes.
void PxTween::setChain(const rt::Ref<TweenList>& chain) {
    if (!chain) return;
    if (!_chainedTweens) {
        _chainedTweens = chain;
        return;
    }
    auto joined = rt::make<TweenList>();
    joined->items = _chainedTweens->items;
    joined->items.insert(joined->items.end(), chain->items.begin(), chain->items.end());
    _chainedTweens = joined;
}

// The bracketed values are defaults for the trailing parameters and repeat those of the C++
// declarations, so change both together.
PX_REGISTER(PxTween, "pixie.tweens.PxTween") {
    using T = PxTween;
    r.implements<IPxDestroyable>();
    r.staticField("PERSIST", &T::PERSIST);
    r.staticField("LOOPING", &T::LOOPING);
    r.staticField("PINGPONG", &T::PINGPONG);
    r.staticField("ONESHOT", &T::ONESHOT);
    r.staticField("BACKWARD", &T::BACKWARD);
    r.staticField("globalManager", &T::globalManager);
    r.property("manager", &T::get_manager, &T::set_manager);
    // Registered with a setter, as are the type and the delays, because a write has effects beyond
    // the field: it can start a waiting tween, set the direction or shift the clock. C++ code that
    // assigns the member directly bypasses them.
    r.property("active", &T::active, nullptr, &T::set_active);
    r.field("duration", &T::duration);
    r.field("ease", &T::ease);
    r.field("onStart", &T::onStart);
    r.field("onUpdate", &T::onUpdate);
    r.field("onComplete", &T::onComplete);
    r.property("type", &T::type, nullptr, &T::set_type);
    r.field("finished", &T::finished);
    r.field("scale", &T::scale);
    r.field("backward", &T::backward);
    r.field("executions", &T::executions);
    r.property("startDelay", &T::startDelay, nullptr, &T::set_startDelay);
    r.property("loopDelay", &T::loopDelay, nullptr, &T::set_loopDelay);
    r.field("_secondsSinceStart", &T::_secondsSinceStart);
    r.field("_delayToUse", &T::_delayToUse);
    r.field("_running", &T::_running);
    r.field("_waitingForRestart", &T::_waitingForRestart);
    r.field("_chainedTweens", &T::_chainedTweens);
    r.field("_nextTweenInChain", &T::_nextTweenInChain);
    r.property("percent", &T::get_percent, &T::set_percent);
    r.staticMethod("tween", &T::tween, {rt::Dynamic(1.0), rt::Dynamic()});
    r.staticMethod("num", &T::num, {rt::Dynamic(1.0), rt::Dynamic(), rt::Dynamic()});
    r.staticMethod("color", &T::color, {rt::Dynamic(1.0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic()});
    r.staticMethod("angle", &T::angle, {rt::Dynamic(1.0), rt::Dynamic()});
    r.staticMethod("shake", &T::shake, {rt::Dynamic(0.05), rt::Dynamic(1.0), rt::Dynamic(PxAxes::XY), rt::Dynamic()});
    r.staticMethod("linearMotion", &T::linearMotion, {rt::Dynamic(1.0), rt::Dynamic(true), rt::Dynamic()});
    r.staticMethod("quadMotion", &T::quadMotion, {rt::Dynamic(1.0), rt::Dynamic(true), rt::Dynamic()});
    r.staticMethod("cubicMotion", &T::cubicMotion, {rt::Dynamic(1.0), rt::Dynamic()});
    r.staticMethod("circularMotion", &T::circularMotion, {rt::Dynamic(1.0), rt::Dynamic(true), rt::Dynamic()});
    r.staticMethod("linearPath", &T::linearPath, {rt::Dynamic(1.0), rt::Dynamic(true), rt::Dynamic()});
    r.staticMethod("quadPath", &T::quadPath, {rt::Dynamic(1.0), rt::Dynamic(true), rt::Dynamic()});
    r.staticMethod("cancelTweensOf", &T::cancelTweensOf, {rt::Dynamic()});
    r.staticMethod("completeTweensOf", &T::completeTweensOf, {rt::Dynamic()});
    r.method("destroy", &T::destroy);
    r.method("update", &T::update);
    r.method("start", &T::start);
    r.method("onEnd", &T::onEnd);
    r.method("isTweenOf", &T::isTweenOf, {rt::Dynamic()});
    r.method("finish", &T::finish);
    r.method("cancel", &T::cancel);
    r.method("cancelChain", &T::cancelChain);
    r.method("restart", &T::restart);
    r.method("then", &T::then);
    r.method("wait", &T::wait);
    r.method("setDelays", &T::setDelays, {rt::Dynamic(), rt::Dynamic()});
    r.method("resolveTweenOptions", &T::resolveTweenOptions);
    r.method("setVarsOnEnd", &T::setVarsOnEnd);
    r.method("addChainedTween", &T::addChainedTween);
    r.method("processTweenChain", &T::processTweenChain);
    r.method("doNextTween", &T::doNextTween);
    r.method("setChain", &T::setChain);
    r.constructor<rt::Dynamic, PxTweenManager*>({rt::Dynamic(), rt::Dynamic()});
}
