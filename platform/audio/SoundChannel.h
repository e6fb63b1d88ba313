#pragma once
// One playing instance of a sound on a pooled OpenAL source. The channel
// holds its source from play until it stops or reaches its end; the output
// keeps a playing channel alive, so dropping every handle does not cut the
// sound short.
#include "platform/audio/SoundTransform.h"
#include "runtime/Object.h"

#include <cstddef>
#include <functional>

namespace platform {

class Sound;

class SoundChannel : public rt::Object {
public:
    // Made by Sound::play.
    SoundChannel(rt::Ref<Sound> sound, double startMs);
    ~SoundChannel() override;

    // Milliseconds into the sound. Read from the source's sample offset;
    // between mixer updates it moves on with the clock from the earliest
    // moment an offset was seen (at most one mixer period past the last
    // offset), so reads at any phase of the mixer agree with the time
    // played. Never runs backwards; at the end it is the length.
    double position();
    // Releases the source; no completion follows.
    void stop();
    bool playing() const { return source_ != 0; }

    // Applies volume and pan in one update.
    void setTransform(const SoundTransform& transform);
    const SoundTransform& soundTransform() const { return transform_; }
    // Playback rate; values that are not positive keep the last rate.
    void setPitch(double pitch);
    double pitch() const { return pitch_; }

    // Output levels (0..1 and scaled by volume and pan) of the samples under
    // the play cursor, over about 20 ms.
    double leftPeak() { return peak(0); }
    double rightPeak() { return peak(1); }

    // Runs (from the audio queue) when playback reaches the end.
    std::function<void()> onComplete;

private:
    friend class Sound;
    friend struct ChannelAccess;
    // Takes a source and plays from that frame; false when none is free.
    bool start(double startFrame);
    void applyTransform();
    double peak(int side);
    double cursorFrames();
    // The source stopped by itself: release it and report the end.
    void finish();
    void freeSource();

    rt::Ref<Sound> sound_;
    unsigned source_ = 0;
    uint64_t generation_ = 0;
    SoundTransform transform_;
    double pitch_ = 1;
    // Position smoothing: the best lower bound on the played position and
    // the clock time it holds for (anchorAt_ < 0: none yet), and the last
    // answer.
    double anchorMs_ = 0, anchorAt_ = -1, lastMs_ = 0;
    double endMs_ = 0;
    bool stopped_ = false;
    // The levels of the window at peakFrame_, before volume and pan.
    size_t peakFrame_ = size_t(-1);
    double rawPeaks_[2] = {0, 0};
};

} // namespace platform
