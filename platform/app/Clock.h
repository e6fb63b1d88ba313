#pragma once
// The program's time source. Everything that reads time (getTimer, frame
// pacing) goes through the current clock, so tests install a ManualClock and
// step exact frames without waiting in real time.
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {

// Ends a clock's wait early when something arrives from another thread (an
// event queued by a device or helper thread), so the waiter sees it at once
// instead of at its next look. notify() is safe from any thread; a notify
// that comes before the wait ends that wait at once.
class Wakeup {
public:
    void notify();

private:
    friend class SystemClockAccess;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool pending_ = false;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the clock started; never goes backwards.
    virtual double now() = 0;
    // Returns once now() has reached t: the real clock sleeps, a manual
    // clock jumps there.
    virtual void waitUntil(double t) = 0;
    // As waitUntil, but returns as soon as `wakeup` is notified (and clears
    // it); true when that ended the wait. Clocks that only move when told
    // have no one else to hear from: they wait the whole way.
    virtual bool waitUntilWoken(double t, Wakeup& wakeup) {
        (void)wakeup;
        waitUntil(t);
        return false;
    }
};

class ManualClock : public Clock {
public:
    double now() override { return now_; }
    void waitUntil(double t) override {
        if (t > now_) now_ = t;
    }
    void advance(double ms) { waitUntil(now_ + ms); }

private:
    double now_ = 0;
};

// The real clock: a monotonic clock started when it was made.
std::shared_ptr<Clock> makeSystemClock();

// The current clock (the system clock unless a test replaced it), less the
// time it was held.
Clock& clock();
// Installs a clock; null puts a fresh system clock back. The new clock
// starts with nothing held.
void setClock(std::shared_ptr<Clock> clock);

// While a modal box waits for the player, the program's time stands still:
// from holdClock() to the matching releaseClock() now() stays where it was,
// and afterwards it runs on from there, the time in between never counted.
// Holds nest; only the outermost pair counts.
void holdClock();
void releaseClock();

// Whole milliseconds since the current clock started.
int getTimer();

} // namespace platform
