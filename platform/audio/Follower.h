#pragma once
// Shared by the audio files and their tests: how a channel's position
// follows a device that says where a sound is only once per mixer update.
//
// Between reports the position runs on by the clock. Each report, carried
// on to now by the device's own clock, tells where the device has the
// sound; the position takes that as soon as it comes, except for small
// differences (a device clock drifting from ours, the estimate of that
// clock refined by a fraction of a millisecond), which are slewed off so
// no frame sees a step. It never goes back: where the device is behind, the
// position holds until the device reaches it.
namespace platform::audio::detail {

struct Follower {
    // Differences up to this are slewed, at kSlew of the clock's time;
    // larger ones are taken at once.
    static constexpr double kSmallMs = 0.5;
    static constexpr double kSlew = 0.01;
    // While a rate change is met, and in the slewing baseline: differences
    // above kFastSlewAboveMs are slewed at kFastSlew, and only those above
    // kResyncMs (the mixer stalled for long) are taken at once.
    static constexpr double kFastSlew = 0.05;
    static constexpr double kFastSlewAboveMs = 20;
    static constexpr double kResyncMs = 250;

    enum class Meeting {
        // After a start or seek: the position ran on from the call, while
        // the device began the sound at an update (up to a period before
        // the call, or after it); its first report is taken as it is.
        Start,
        // After a rate change, which the device applies from an update as
        // well: slewed, since a frame would see the step.
        Rate,
        // Met: small differences slewed, larger ones taken.
        Met,
    };

    // Frames played since the start (never fewer than before) and the
    // clock time (ms) they hold for, -1 before the first step.
    double played = 0;
    double at = -1;
    Meeting meeting = Meeting::Start;
    // Every difference is slewed, a start's too: the older behaviour, kept
    // as a benchmark baseline.
    bool slewOnly = false;

    // A start or seek at clock time `now`: frame 0 of the new timeline.
    void restart(double now);
    // The rate changes from here; the device's next reports are slewed to.
    void rateChanged();
    // Where the position would be at `now`, running on at perMs frames a
    // millisecond with nothing heard from the device.
    double predicted(double now, double perMs) const;
    // Moves on to `frames` (a device that is exact, or a sound that is not
    // playing), never back, at most to `limit`.
    void take(double frames, double now, double limit);
    // Runs on to `now` at perMs and meets the device, which has the sound
    // at frame `device` now (NaN: no report at this rate yet), never
    // passing `limit`.
    void follow(double device, double now, double perMs, double limit);
};

} // namespace platform::audio::detail
