#pragma once
// Timers on frame time: a function called after a time in game seconds,
// once, a number of times or forever. They follow PxG.timeScale and stop
// while the game is paused, because their manager is a plugin advanced by
// the frame loop with PxG.elapsed.
#include "pixie/PxBasic.h"
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <vector>

class PxTimerManager;

class PxTimer : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxTimer, rt::Object)
public:
    // Null manager: the global one (when it exists yet).
    explicit PxTimer(PxTimerManager* manager = nullptr);
    ~PxTimer() override;

    // The global manager, made by the plugin front end.
    static rt::Ref<PxTimerManager> globalManager;

    // Non-owning: the manager holds its running timers, not the reverse.
    rt::Weak<PxTimerManager> manager;
    double time = 0;
    int loops = 0; // 0: forever
    bool active = false;
    bool finished = false;
    rt::Callback<void(PxTimer*)> onComplete;
    double _timeCounter = 0;
    int _loopsCounter = 0;
    bool _inManager = false;

    PxTimer* start(double time = 1.0, rt::Callback<void(PxTimer*)> onComplete = nullptr, int loops = 1);
    PxTimer* reset(double newTime = -1);
    void cancel();
    void update(double elapsed);
    void onLoopFinished();
    void destroy() override;

    double get_timeLeft() const { return time - _timeCounter; }
    double get_elapsedTime() const { return _timeCounter; }
    int get_loopsLeft() const { return loops - _loopsCounter; }
    int get_elapsedLoops() const { return _loopsCounter; }
    double get_progress() const { return time > 0 ? _timeCounter / time : 0; }

    rt::Ref<PxTimerManager> get_manager() const;
};

// Advances timers once per step; forgets them all when a state switch
// begins (the timers themselves are left as they are).
class PxTimerManager : public PxBasic {
    PX_CLASS(PxTimerManager, PxBasic)
public:
    PxTimerManager();
    ~PxTimerManager() override;

    // Null once destroyed.
    std::vector<rt::Ref<PxTimer>>* _timers = nullptr;

    void add(PxTimer* timer);
    void remove(PxTimer* timer);
    void clear();
    void completeAll();
    void forEach(rt::Callback<void(PxTimer*)> function);
    void update(double elapsed) override;
    void destroy() override;

    int count() const { return _timers ? static_cast<int>(_timers->size()) : 0; }
};
