#pragma once
// The program's time source. Everything that reads time (getTimer, frame
// pacing) goes through the current clock, so tests install a ManualClock and
// step exact frames without waiting in real time.
#include <memory>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the clock started; never goes backwards.
    virtual double now() = 0;
    // Returns once now() has reached t: the real clock sleeps, a manual
    // clock jumps there.
    virtual void waitUntil(double t) = 0;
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

// The current clock (the system clock unless a test replaced it).
Clock& clock();
// Installs a clock; null puts a fresh system clock back.
void setClock(std::shared_ptr<Clock> clock);

// Whole milliseconds since the current clock started.
int getTimer();

} // namespace platform
