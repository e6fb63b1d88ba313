#pragma once
// One playing instance of a sound on a pooled OpenAL source. The channel
// holds its source from play until it stops or reaches its end; the output
// keeps a playing channel alive, so dropping every handle does not cut the
// sound short.
//
// A decoded sound that does not loop plays its sound's one buffer. Streamed
// sounds and loops play from a queue of buffers (see Stream.h): a loop wraps
// inside the queued data, sample-exact, so no silence falls between passes.
#include "platform/audio/Follower.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundTransform.h"
#include "runtime/Object.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

namespace audio::detail {
struct Stream;
struct StreamLoop;
} // namespace audio::detail

class SoundChannel : public rt::Object {
public:
    // Made by Sound::play.
    SoundChannel(rt::Ref<Sound> sound, double startMs);
    ~SoundChannel() override;

    // Milliseconds into the sound. The source's offset only moves once per
    // mixer update; it is read together with the device clock of that
    // update, and the time since then (at the channel's pitch) is added, so
    // the position runs smoothly between and across updates. It takes
    // where the device has the sound as soon as the device says so (after
    // a start or seek, or once the device's clock is better known) and
    // slews off only differences under half a millisecond (clock drift) and
    // those of a rate change. It never runs backwards except where a loop
    // wraps, is exact at the start, and at the end it is the length.
    double position();
    // The device's own last word, with nothing estimated: the sound played
    // since the start as of the mixer's last update, and that update's
    // device clock (-1 when the device has none). What the position is held
    // against in benchmarks.
    struct DeviceReading {
        double playedMs = 0;
        double clockMs = -1;
    };
    DeviceReading deviceReading();
    // Releases the source; no completion follows.
    void stop();
    bool playing() const { return source_ != 0; }

    // Applies volume and pan in one update.
    void setTransform(const SoundTransform& transform);
    const SoundTransform& soundTransform() const { return transform_; }
    // Playback rate; values that are not positive keep the last rate.
    void setPitch(double pitch);
    double pitch() const { return pitch_; }

    // Loops over the region from now on (null: plays on to the end). A
    // channel that started without a loop plays its sound's buffer and
    // cannot wrap by itself; a queued one applies the change to what it has
    // not queued yet. True when the channel now wraps by itself.
    bool setLoop(const SoundLoop* loop);
    bool looping() const { return loops_; }

    // Output levels (0..1 and scaled by volume and pan) of the samples under
    // the play cursor, over about 20 ms.
    double leftPeak() { return peak(0); }
    double rightPeak() { return peak(1); }

    // Runs (from the audio queue) when playback reaches the end.
    std::function<void()> onComplete;
    // Runs (from the audio queue) each time playback passes the loop's end
    // and carries on from its start.
    std::function<void()> onLoop;

private:
    friend class Sound;
    friend struct ChannelAccess;
    struct Reading;

    // Takes a source and plays from that frame; false when none is free.
    bool start(double startFrame);
    bool startQueued(double startFrame);
    void applyTransform();
    double peak(int side);
    // The source's offset, state and device clock, in frames of this
    // channel's timeline (frames played since it started).
    Reading read();
    // Moves the position on to a new reading.
    void advance(const Reading& r);
    // The sound frame the position stands for; counts wraps passed.
    double frameAt();
    std::optional<audio::detail::StreamLoop> loopFrames() const;
    // For the device's pump.
    bool stoppedByItself();
    void reportWraps();
    // The source stopped by itself: release it and report the end.
    void finish();
    void freeSource();

    rt::Ref<Sound> sound_;
    unsigned source_ = 0;
    uint64_t generation_ = 0;
    SoundTransform transform_;
    double pitch_ = 1;
    std::optional<SoundLoop> loop_;
    bool loops_ = false;
    std::shared_ptr<audio::detail::Stream> stream_;
    double startMs_ = 0;
    double startFrame_ = 0;
    // Frames played since the start (never fewer than before) and the
    // clock time of the last reading, and the device clock when the current
    // rate began (readings mixed before it do not count).
    audio::detail::Follower follow_;
    double rateSince_ = -1;
    // Without a device clock: the best lower bound on played_ and the clock
    // time it holds for.
    double anchor_ = 0, anchorAt_ = -1;
    // The sound frame last mapped, wraps passed, and those not yet reported.
    double frame_ = 0;
    bool wrapped_ = false;
    int wrapsToReport_ = 0;
    double lastMs_ = 0;
    double endMs_ = 0;
    bool stopped_ = false;
    // The levels of the window at block peakFrame_, before volume and pan.
    size_t peakFrame_ = size_t(-1);
    double rawPeaks_[2] = {0, 0};
};

} // namespace platform
