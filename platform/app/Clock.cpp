#include "platform/app/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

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

class SystemClock : public Clock {
public:
    double now() override {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }
    void waitUntil(double t) override {
        double left = t - now();
        if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
    }
    bool waitUntilWoken(double t, Wakeup& wakeup) override {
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

std::shared_ptr<Clock>& slot() {
    static std::shared_ptr<Clock> current = makeSystemClock();
    return current;
}

} // namespace

std::shared_ptr<Clock> makeSystemClock() { return std::make_shared<SystemClock>(); }

Clock& clock() { return *slot(); }

void setClock(std::shared_ptr<Clock> clock) { slot() = clock ? std::move(clock) : makeSystemClock(); }

int getTimer() {
    double t = std::floor(clock().now());
    return t < 2147483647.0 ? int(t) : 2147483647;
}

} // namespace platform
