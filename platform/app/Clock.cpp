#include "platform/app/Clock.h"

#include "runtime/EntryGuard.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace platform {

class SystemClockAccess {
public:
    // Waits on the wakeup's condition until `deadline`; true when woken.
    static bool wait(Wakeup& w, std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(w.mutex_);
        const bool woken = w.woken_.wait_until(lock, deadline, [&w] { return w.pending_; });
        w.pending_ = false;
        return woken;
    }
};

void Wakeup::notify() {
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
    }
    woken_.notify_one();
}

namespace {

// The real clock's waits are the frame loop's: short ones, each ending at a
// frame's due time or the next look for events. Linux lets a sleeping
// thread's timer fire up to its slack late (50 us unless asked), which
// every frame then starts behind its due time; so a thread that waits on
// this clock asks once for the least slack there is.
void leastTimerSlack() {
#ifdef __linux__
    thread_local const bool asked = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    (void)asked;
#endif
}

class SystemClock : public Clock {
public:
    double now() override {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }
    void waitUntil(double t) override {
        leastTimerSlack();
        double left = t - now();
        if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
    }
    bool waitUntilWoken(double t, Wakeup& wakeup) override {
        leastTimerSlack();
        // Beyond a day, a wait is as good as endless (and stays clear of the
        // time point's range).
        t = std::min(t, now() + 86400000.0);
        const auto deadline =
            start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double, std::milli>(t));
        return SystemClockAccess::wait(wakeup, deadline);
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The installed clock as the program sees it: the time spent held is taken
// off, so nothing that reads it (frame pacing, the silent output, sound
// positions between mixer updates, key stamps) sees the stretch at all.
class ProgramClock : public Clock {
public:
    double now() override { return (depth > 0 ? heldAt : inner->now()) - held; }
    void waitUntil(double t) override { inner->waitUntil(onInner(t)); }
    bool waitUntilWoken(double t, Wakeup& wakeup) override { return inner->waitUntilWoken(onInner(t), wakeup); }

    // The installed clock's time at which now() has reached t. Adding and
    // then taking off `held` can land an ulp short of t, and a loop waiting
    // for t on a manual clock would then wait for ever.
    double onInner(double t) const {
        double u = t + held;
        while (u - held < t) u = std::nextafter(u, std::numeric_limits<double>::infinity());
        return u;
    }

    std::shared_ptr<Clock> inner = makeSystemClock();
    // Milliseconds of the installed clock not counted, and where on it the
    // current hold began.
    double held = 0;
    double heldAt = 0;
    int depth = 0;
};

ProgramClock& program() {
    static ProgramClock current;
    return current;
}

// Every message box holds the clock, first of all holds (registered before
// main runs) and so released last, after what the game holds.
void holdForBox() { holdClock(); }
void releaseAfterBox() { releaseClock(); }
[[maybe_unused]] const int g_boxHold = rt::addModalHold(&holdForBox, &releaseAfterBox);

} // namespace

std::shared_ptr<Clock> makeSystemClock() { return std::make_shared<SystemClock>(); }

Clock& clock() { return program(); }

void setClock(std::shared_ptr<Clock> clock) {
    ProgramClock& p = program();
    p.inner = clock ? std::move(clock) : makeSystemClock();
    p.held = 0;
    // A clock installed while held is held from where it stands.
    if (p.depth > 0) p.heldAt = p.inner->now();
}

void holdClock() {
    ProgramClock& p = program();
    if (p.depth++ == 0) p.heldAt = p.inner->now();
}

void releaseClock() {
    ProgramClock& p = program();
    if (p.depth == 0) return;
    if (--p.depth == 0) p.held += std::max(0.0, p.inner->now() - p.heldAt);
}

int getTimer() {
    double t = std::floor(clock().now());
    return t < 2147483647.0 ? int(t) : 2147483647;
}

} // namespace platform
