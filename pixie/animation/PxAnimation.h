#pragma once
// One named clip of a sprite: a list of frame indices (into the sprite's
// frame collection) played at a frame rate, once or looping back to
// loopPoint, forwards or reversed, with its own flips.
//
// A new clip is finished and paused; play() starts it. Each update adds the
// elapsed time and steps one position for every whole delay strictly
// exceeded, so a long frame steps several positions. Every position chosen
// goes through set_curFrame, which pushes the frame to the sprite (when this
// is the current clip) and reports a finished clip to the controller's
// finish callback, also when it was already finished.
//
// frames is held by reference: clips built from the same list (clone, a
// controller's copyFrom, an add that dropped no index) share it, and
// appending to one appends to all. Its entries are read as integers.
//
// A list given with shareFrames is someone else's too, held read-only: the
// clip takes a list of its own before anything could change it (a read of
// frames by name, an append, a clone), so a change never reaches another
// holder. Until then many clips draw on one list without a copy each.
//
// Positions a looping clip steps to outside its list (a loop point beyond
// the list, a reversed clip started below its loop point) wrap around the
// list's length, so such a clip keeps cycling through its own frames.
#include "pixie/animation/PxBaseAnimation.h"
#include "runtime/Dynamic.h"
#include "runtime/SlabPool.h"

class PxAnimation : public PxBaseAnimation {
    PX_CLASS(PxAnimation, PxBaseAnimation)
public:
    using FrameList = rt::Ref<rt::Array>;

    explicit PxAnimation(PxAnimationController* parent = nullptr, const std::string& name = {},
                         const FrameList& frames = nullptr, double frameRate = 0, bool looped = true,
                         bool flipX = false, bool flipY = false);
    explicit PxAnimation(rt::EmptyInit e) : PxBaseAnimation(e) {}
    // What copyFor makes: from's settings, list (shared) and play state,
    // for parent.
    PxAnimation(const PxAnimation& from, PxAnimationController* parent);
    // A chart's notes each make one or two: slabs keep them side by side.
    RT_SLAB_ALLOCATION(PxAnimation, 128)

    // What every step reads comes first, side by side: the clock, the
    // position and the list (scripts list the fields in registration
    // order, not this one).
    double _frameTimer = 0;
    // Seconds each frame shows; 0 (or less, written directly) never advances.
    double delay = 0;
    bool finished = true;
    bool paused = true;
    bool looped = true;
    bool reversed = false;
    int32_t curFrame = 0;
    int32_t loopPoint = 0;
    // Beside the position, where they leave no hole: a chart's notes make
    // a clip or two each, one after the other.
    bool flipX = false;
    bool flipY = false;

private:
    bool pattern_ = false;

public:
    FrameList frames;
    double frameRate = 0;

    // Writes by name: the current clip's sprite keeps its flips (a C++
    // write to the fields must be followed by the controller's
    // noteActivity).
    bool read_flipX() const { return flipX; }
    bool read_flipY() const { return flipY; }
    void write_flipX(bool value);
    void write_flipY(bool value);

    // Takes list as frames without owning it (see above); null or a list
    // assigned to frames since ends that.
    void shareFrames(const FrameList& list) {
        frames = list;
        shared_ = list.get();
    }
    // frames, made the clip's own first when it was shared: for any path
    // that hands the list out or changes it.
    const FrameList& ownFrames();
    FrameList read_frames() { return ownFrames(); }
    void write_frames(const FrameList& list) {
        frames = list;
        shared_ = nullptr;
    }

    // A clip to make clips from (PxClipTable), never played or handed out
    // itself: its frames are shared by every clip made from it.
    static rt::Ref<PxAnimation> pattern(const std::string& name, const FrameList& frames, double frameRate = 30,
                                        bool looped = true, bool flipX = false, bool flipY = false);
    bool isPattern() const { return pattern_; }
    // Whether copyFor gives a clip equal to this one: a PxAnimation itself,
    // not a pattern, its list shared (or none).
    bool copyable() const;
    // A clip of parent's with this one's settings, list and play state.
    rt::Ref<PxAnimation> copyFor(PxAnimationController* parent) const;

    double set_frameRate(double fps);
    int32_t get_numFrames() const { return frames ? frames->length() : 0; }
    // The sprite frame index at a position of the list (0 outside it).
    int32_t frameAt(int32_t position) const;

    void play(bool force = false, bool reversed = false, int32_t frame = 0);
    void restart();
    void stop();
    void pause();
    void resume();
    void finish();
    void reset();
    void reverse();
    int32_t set_curFrame(int32_t frame);

    void update(double elapsed) override;
    // Whether update runs the clock at all, and whether update(0) would step.
    bool clockRuns() const { return delay > 0 && !finished && !paused; }
    bool stepsAtZero() const { return clockRuns() && _frameTimer + 0.0 > delay; }
    rt::Ref<PxBaseAnimation> clone(PxAnimationController* controller) override;
    void destroy() override;
    std::string toString() const override;

private:
    // The list shareFrames was given, compared only: while frames is still
    // it, frames is not the clip's to change.
    const rt::Array* shared_ = nullptr;

    void reportFinish();
    void noteFlips();
};
