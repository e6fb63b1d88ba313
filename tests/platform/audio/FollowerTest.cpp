// A channel's position against a made-up device that mixes in updates and
// whose clock is known to us only as an estimate of its lead over ours:
// after a start the position meets the device at its first report and then
// stays on it, takes a better estimate of the device clock at once, slews
// off refinements of a fraction of a millisecond, and never goes back.
#include "platform/audio/Follower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace follower_test {

using platform::audio::detail::Follower;

constexpr double kPerMs = 44.1;
constexpr double kPeriod = 1024 / kPerMs;
constexpr double kFrame = 1000.0 / 60;
// The device clock is our clock plus this.
constexpr double kLead = 5000;

struct Case {
    const char* name;
    // Where the device begins the sound, against the call (device time, ms;
    // below 0: before it, as a device that takes the start at the update
    // under way does), and how late its updates are mixed.
    double beginsMs, lateMs;
    // The estimate of the device clock's lead is off by this (ms) from the
    // start until `rightAfterMs` after it, and right from then on.
    double wrongByMs, rightAfterMs;
    // Whether a frame sees the position step when the estimate comes right
    // (a difference too large to slew), or the step is slewed over frames.
    bool steps;
};

// The device's sound frame at our time t, with the device clock taken to be
// our clock plus `lead`.
double deviceFrames(double t, double lead, double begins) { return (t + lead - begins) * kPerMs; }

TEST(FollowerTest, ThePositionMeetsTheDeviceAtItsReportsAndStaysOnIt) {
    const Case cases[] = {
        {"begun at the update under way, mixed on time", -20, 0, 0, 0, false},
        {"begun after the call, mixed late", 8, 15, 0, 0, false},
        {"device clock learnt 4 ms short", -10, 5, -4, 300, true},
        {"device clock learnt 1.5 ms long", -10, 5, 1.5, 300, true},
        {"device clock refined by 0.3 ms", -10, 5, -0.3, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double call = 1000 + kPeriod / 3;
        const double begins = call + kLead + c.beginsMs;
        auto estimate = [&](double t) { return t - call < c.rightAfterMs ? kLead + c.wrongByMs : kLead; };
        // The device has the sound from the first update mixed after it
        // began; updates fall due every period of device time.
        const double firstUpdate = std::ceil(begins / kPeriod + 1e-9) * kPeriod;
        const double firstReportAt = firstUpdate - kLead + c.lateMs;

        Follower f;
        f.restart(call);
        double last = 0, lastT = call, worstStep = 0, worstOnceRight = 0;
        bool reported = false, corrected = false;
        for (double t = call + kFrame; t < call + 2000; t += kFrame) {
            const bool report = t >= firstReportAt;
            const double device = report ? deviceFrames(t, estimate(t), begins)
                                         : std::numeric_limits<double>::quiet_NaN();
            f.follow(device, t, kPerMs, 1e12);
            const double pos = f.played / kPerMs;
            EXPECT_GE(pos, last) << "went back at " << t - call;
            const double step = std::abs((pos - last) - (t - lastT));
            // The first report and, where it is large, the estimate coming
            // right may step; no other frame does.
            const bool comes = t - call >= c.rightAfterMs && !corrected;
            if (report && reported && !(comes && c.steps)) worstStep = std::max(worstStep, step);
            if (comes) corrected = true;
            // On the device from 100 ms after the start, and a slewed
            // refinement's size over the slew after the estimate comes right
            // (0.3 ms in 30 ms: two frames).
            if (t - call >= std::max(100.0, c.rightAfterMs + 2 * kFrame))
                worstOnceRight = std::max(worstOnceRight, std::abs(pos - deviceFrames(t, kLead, begins) / kPerMs));
            reported = reported || report;
            last = pos;
            lastT = t;
        }
        // The slew takes a hundredth of the time that passes.
        EXPECT_LE(worstStep, Follower::kSlew * kFrame + 1e-6);
        EXPECT_LT(worstOnceRight, 1e-6);
        EXPECT_EQ(f.meeting, Follower::Meeting::Met);
    }
}

} // namespace follower_test
