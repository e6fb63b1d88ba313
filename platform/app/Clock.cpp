#include "platform/app/Clock.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace platform {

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
