#include "platform/audio/Follower.h"

#include <algorithm>
#include <cmath>

namespace platform::audio::detail {

void Follower::restart(double now) {
    played = 0;
    at = now;
    meeting = Meeting::Start;
}

void Follower::rateChanged() {
    if (meeting == Meeting::Met) meeting = Meeting::Rate;
}

double Follower::predicted(double now, double perMs) const {
    return played + (at < 0 ? 0.0 : std::max(0.0, now - at)) * perMs;
}

void Follower::take(double frames, double now, double limit) {
    played = std::max(played, std::min(frames, limit));
    at = now;
}

void Follower::follow(double device, double now, double perMs, double limit) {
    const double dt = at < 0 ? 0.0 : std::max(0.0, now - at);
    const double runOn = played + dt * perMs;
    double next = runOn;
    if (!std::isnan(device)) {
        const double errMs = (device - runOn) / perMs;
        const double size = std::abs(errMs);
        if (size > kResyncMs || (!slewOnly && meeting == Meeting::Start)) {
            // Taken as it is; where the device is behind, the position
            // holds (below) until it gets there, and then they have met.
            next = device;
            if (device >= played) meeting = Meeting::Met;
        } else if (!slewOnly && meeting == Meeting::Met && size > kSmallMs) {
            // The device is somewhere else by more than slewing could
            // absorb in time: a report that came late at the start, or a
            // better estimate of the device's clock.
            next = device;
        } else {
            const bool fast = (slewOnly && meeting == Meeting::Start) || size > kFastSlewAboveMs;
            const double room = (fast ? kFastSlew : kSlew) * dt;
            if (size <= room) meeting = Meeting::Met;
            next = runOn + std::clamp(errMs, -room, room) * perMs;
        }
    }
    take(next, now, limit);
}

} // namespace platform::audio::detail
