#include "pixie/util/PxTimer.h"

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"

#include "runtime/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

rt::Ref<PxTimerManager> PxTimer::globalManager;

PxTimer::PxTimer(PxTimerManager* m) : manager(m ? m : globalManager.get()) {}
PxTimer::~PxTimer() = default;

PxTimer* PxTimer::start(double newTime, rt::Callback<void(PxTimer*)> callback, int newLoops) {
    if (PxTimerManager* m = manager.get(); m && !_inManager) {
        m->add(this);
        _inManager = true;
    }
    time = std::fabs(newTime);
    active = true;
    finished = false;
    // |INT_MIN| does not fit; treat it as the largest count.
    loops = newLoops == INT32_MIN ? INT32_MAX : std::abs(newLoops);
    onComplete = std::move(callback);
    _timeCounter = 0;
    _loopsCounter = 0;
    return this;
}

PxTimer* PxTimer::reset(double newTime) {
    if (newTime < 0) newTime = time;
    return start(newTime, onComplete, loops);
}

void PxTimer::cancel() {
    finished = true;
    active = false;
    if (PxTimerManager* m = manager.get(); m && _inManager) {
        // Keep this timer alive while its manager lets go of it.
        rt::Ref<PxTimer> keep(this);
        m->remove(this);
        _inManager = false;
    }
}

void PxTimer::update(double elapsed) {
    _timeCounter += elapsed;
    // Loops are counted one by one for the first few; beyond that (a tiny
    // length, a huge step or a zero length with millions of loops, as a
    // script may ask) the rest are counted at once, so one update never
    // runs for long. The count stops at the largest integer.
    constexpr int kStepwise = 1024;
    for (int i = 0; _timeCounter >= time && active && !finished && _loopsCounter < INT32_MAX; ++i) {
        if (i == kStepwise) {
            const int64_t room = (loops > 0 ? int64_t{loops} : int64_t{INT32_MAX}) - _loopsCounter;
            const double due = time > 0 ? std::floor(_timeCounter / time) : static_cast<double>(room);
            const int64_t n = due < static_cast<double>(room) ? static_cast<int64_t>(due) : room;
            if (time > 0) _timeCounter = std::max(0.0, _timeCounter - static_cast<double>(n) * time);
            _loopsCounter = static_cast<int>(_loopsCounter + n);
            if (loops > 0 && _loopsCounter >= loops) finished = true;
            break;
        }
        _timeCounter -= time;
        ++_loopsCounter;
        if (loops > 0 && _loopsCounter >= loops) finished = true;
        // A forever timer with no length would loop here for good: it
        // completes one loop per update instead.
        if (time <= 0 && loops == 0) break;
    }
}

void PxTimer::onLoopFinished() {
    rt::Ref<PxTimer> keep(this);
    if (finished) cancel();
    if (onComplete) {
        auto callback = onComplete; // the callback may replace itself
        callback(this);
    }
}

void PxTimer::destroy() { onComplete = nullptr; }

rt::Ref<PxTimerManager> PxTimer::get_manager() const { return manager.lock(); }

// ---------------------------------------------------------------------------

PxTimerManager::PxTimerManager() {
    _timers = new std::vector<rt::Ref<PxTimer>>();
    set_visible(false);
    // The signal holds this manager through the bound method; the manager
    // keeps no handle on its own listener, so no cycle forms.
    if (PxG::signals) PxG::signals->preStateSwitch->add(rt::bindMethod(this, &PxTimerManager::clear));
}

PxTimerManager::~PxTimerManager() { delete _timers; }

void PxTimerManager::add(PxTimer* timer) {
    if (_timers) _timers->emplace_back(timer);
}

void PxTimerManager::remove(PxTimer* timer) {
    // Order is not kept: the last timer takes the removed one's place.
    if (_timers) PxArrayUtil::fastSplice(*_timers, timer);
}

void PxTimerManager::clear() {
    if (_timers) PxArrayUtil::clearArray(*_timers);
}

void PxTimerManager::completeAll() {
    if (!_timers) return;
    // A callback may restart its timer (it then runs its loops again), but
    // one that restarts it every time would never let this end.
    constexpr int kMaxRestarts = 1000;
    std::vector<rt::Ref<PxTimer>> timers;
    for (const auto& t : *_timers)
        if (t->active && t->loops > 0) timers.push_back(t);
    for (const auto& timer : timers) {
        int restarts = 0;
        // A timer that stopped counting or now loops for ever is left as it
        // is, as it would not have been picked.
        while (timer->active && !timer->finished && timer->loops > 0) {
            const int before = timer->_loopsCounter;
            timer->update(timer->get_timeLeft());
            if (timer->_loopsCounter == before && timer->active && !timer->finished) {
                // Rounding left the counter a hair short of a whole loop.
                timer->_timeCounter = timer->time;
                timer->update(0);
            }
            const int looped = timer->_loopsCounter;
            if (looped == before) break; // a length that is not a number never completes a loop
            timer->onLoopFinished();
            if (timer->_loopsCounter < looped && ++restarts >= kMaxRestarts) {
                PX_TRACE("completeAll: a timer restarted itself " + std::to_string(kMaxRestarts) +
                         " times; it is left running.");
                break;
            }
        }
    }
}

void PxTimerManager::forEach(rt::Callback<void(PxTimer*)> function) {
    if (!_timers || !function) return;
    for (size_t i = 0; i < _timers->size(); ++i) {
        rt::Ref<PxTimer> t = (*_timers)[i];
        function(t.get());
    }
}

void PxTimerManager::update(double elapsed) {
    if (!_timers) return;
    // An empty vector holds no memory: storage is taken only in frames in
    // which a loop ends, and goes with the vector also when a callback throws.
    std::vector<rt::Ref<PxTimer>> looped;
    for (size_t i = 0; i < _timers->size(); ++i) {
        PxTimer* timer = (*_timers)[i].get();
        if (timer->active && !timer->finished && timer->time >= 0) {
            int before = timer->get_elapsedLoops();
            timer->update(elapsed);
            if (before != timer->get_elapsedLoops()) looped.emplace_back(timer);
        }
    }
    for (size_t i = 0; i < looped.size(); ++i) looped[i]->onLoopFinished();
}

void PxTimerManager::destroy() {
    clear();
    delete _timers;
    _timers = nullptr;
    if (PxG::signals) PxG::signals->preStateSwitch->remove(rt::bindMethod(this, &PxTimerManager::clear));
    PxBasic::destroy();
}

PX_REGISTER(PxTimer, "pixie.util.PxTimer") {
    r.implements<IPxDestroyable>();
    r.staticField("globalManager", &PxTimer::globalManager);
    r.property("manager", &PxTimer::get_manager);
    r.field("time", &PxTimer::time);
    r.field("loops", &PxTimer::loops);
    r.field("active", &PxTimer::active);
    r.field("finished", &PxTimer::finished);
    r.field("onComplete", &PxTimer::onComplete);
    r.field("_timeCounter", &PxTimer::_timeCounter);
    r.field("_loopsCounter", &PxTimer::_loopsCounter);
    r.field("_inManager", &PxTimer::_inManager);
    r.property("timeLeft", &PxTimer::get_timeLeft);
    r.property("elapsedTime", &PxTimer::get_elapsedTime);
    r.property("loopsLeft", &PxTimer::get_loopsLeft);
    r.property("elapsedLoops", &PxTimer::get_elapsedLoops);
    r.property("progress", &PxTimer::get_progress);
    r.method("start", &PxTimer::start, {rt::Dynamic(1.0), rt::Dynamic(), rt::Dynamic(1)});
    r.method("reset", &PxTimer::reset, {rt::Dynamic(-1.0)});
    r.method("cancel", &PxTimer::cancel);
    r.method("update", &PxTimer::update);
    r.method("onLoopFinished", &PxTimer::onLoopFinished);
    r.method("destroy", &PxTimer::destroy);
    r.constructor<PxTimerManager*>({rt::Dynamic()});
}

PX_REGISTER(PxTimerManager, "pixie.util.PxTimerManager") {
    r.method("add", &PxTimerManager::add);
    r.method("remove", &PxTimerManager::remove);
    r.method("clear", &PxTimerManager::clear);
    r.method("completeAll", &PxTimerManager::completeAll);
    r.method("forEach", &PxTimerManager::forEach);
}
