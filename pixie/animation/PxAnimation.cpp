/*
 * Plays a list of frame indices over time. update turns elapsed time into steps, and set_curFrame
 * applies each one: it wraps, limits or randomises the position, marks the end of a clip that does
 * not loop, sets the index to show and reports a finish. play, finish and reset go through it as
 * well, so a change there reaches them all. Clips may borrow one frame list: shared_ marks it as
 * borrowed, and ownFrames copies it before handing it out.
 */
#include "pixie/animation/PxAnimation.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/math/PxDebugText.h"
#include "pixie/math/PxRandom.h"

#include <algorithm>
#include <typeinfo>

PxAnimation::PxAnimation(PxAnimationController* parent, const std::string& name, const FrameList& frames,
                         double frameRate, bool looped, bool flipX, bool flipY)
    : PxBaseAnimation(parent, name), looped(looped), flipX(flipX), flipY(flipY), frames(frames) {
    set_frameRate(frameRate);
}

// Keeps delay in step with the rate, since update reads only delay: 25 fps gives 0.04 seconds a
// frame, and 0 or less gives 0, which play treats as finished.
double PxAnimation::set_frameRate(double fps) {
    frameRate = fps;
    // NaN fails the test as well: such a clip never advances.
    delay = fps > 0 ? 1.0 / fps : 0.0;
    return fps;
}

rt::Ref<PxAnimation> PxAnimation::pattern(const std::string& name, const FrameList& frames, double frameRate,
                                          bool looped, bool flipX, bool flipY) {
    auto p = rt::make<PxAnimation>(nullptr, name, nullptr, frameRate, looped, flipX, flipY);
    p->shareFrames(frames);
    p->pattern_ = true;
    return p;
}

const PxAnimation::FrameList& PxAnimation::ownFrames() {
    if (shared_) {
        // A list that replaced the borrowed one needs no copy; only the mark is dropped.
        if (frames && frames.get() == shared_) frames = frames->copy();
        shared_ = nullptr;
    }
    return frames;
}

int32_t PxAnimation::frameAt(int32_t position) const {
    if (!frames || position < 0 || position >= frames->length()) return 0;
    return frames->items[static_cast<size_t>(position)].asInt();
}

void PxAnimation::write_flipX(bool value) {
    flipX = value;
    noteFlips();
}

void PxAnimation::write_flipY(bool value) {
    flipY = value;
    noteFlips();
}

void PxAnimation::noteFlips() {
    if (parent && parent->_curAnim.get() == this) parent->noteActivity();
}

void PxAnimation::reportFinish() {
    if (parent) parent->fireFinishCallback(name);
}

int32_t PxAnimation::set_curFrame(int32_t frame) {
    const int32_t count = get_numFrames();
    // A list emptied by its owner has nothing to show.
    if (count == 0) {
        curFrame = 0;
        return frame;
    }
    const int32_t last = count - 1;
    // Counts in the direction of play. With 8 frames reversed, frame 7 gives 0 and frame -1 gives
    // 8, past the end. In 64 bits the subtraction cannot overflow.
    const int64_t p = reversed ? int64_t(last) - frame : int64_t(frame);
    if (p < 0) {
        // A position before the start picks a random frame: -1 when playing forwards, 8 in the
        // reversed example.
        curFrame = PxG::random->int_(0, last);
    } else if (!looped && p > last) {
        finished = true;
        curFrame = reversed ? 0 : last;
    } else if (frame < 0 || frame > last) {
        // Only a looped clip gets here: with 8 frames, 9 wraps to 1, and -1 in reverse wraps to 7.
        curFrame = ((frame % count) + count) % count;
    } else {
        curFrame = frame;
    }
    set_curIndex(frameAt(curFrame));
    // Comes after the index is set, so the callback finds the final frame in place. finish and
    // reset report through this line, because stop has already set finished.
    if (finished) reportFinish();
    return frame;
}

void PxAnimation::play(bool force, bool reverse, int32_t frame) {
    if (!force && !finished) {
        paused = false;
        // An unfinished clip asked for its current direction only resumes; a new direction falls
        // through and starts over.
        if (reverse == reversed) return;
    }
    paused = false;
    reversed = reverse;
    _frameTimer = 0;
    finished = delay == 0;

    const int32_t last = std::max(get_numFrames() - 1, 0);
    int32_t start;
    if (frame < 0) {
        start = PxG::random->int_(0, last);
    } else {
        start = std::min(frame, last);
        // In reverse the start counts from the end: with 8 frames, frame 2 gives 5.
        if (reversed) start = last - start;
    }
    set_curFrame(start);
    if (finished) reportFinish();
}

void PxAnimation::restart() { play(true, reversed, 0); }

void PxAnimation::stop() {
    finished = true;
    paused = true;
}

void PxAnimation::pause() { paused = true; }
void PxAnimation::resume() { paused = false; }

void PxAnimation::finish() {
    stop();
    set_curFrame(reversed ? 0 : get_numFrames() - 1);
}

void PxAnimation::reset() {
    stop();
    set_curFrame(reversed ? get_numFrames() - 1 : 0);
}

void PxAnimation::reverse() {
    // An unfinished clip turns round where it stands, while a finished one has to be started
    // again.
    reversed = !reversed;
    if (finished) play(false, reversed, 0);
}

void PxAnimation::update(double elapsed) {
    // A delay written below zero (or NaN) stands still like 0: stepping by
    // it would only ever raise the timer.
    if (!(delay > 0) || finished || paused) return;
    _frameTimer += elapsed;
    // One long update can take several steps: 0.35 seconds at a delay of 0.1 advances three frames
    // and keeps about 0.05. finished is tested each time because set_curFrame may end the clip.
    while (_frameTimer > delay && !finished) {
        const double before = _frameTimer;
        _frameTimer -= delay;
        // A delay too small to count against the time held would never
        // bring the timer down: step once and drop the rest.
        if (_frameTimer == before) _frameTimer = 0;
        const int32_t last = get_numFrames() - 1;
        int32_t next;
        // With 8 frames and loopPoint 2, frame 7 goes to 2, and in reverse 2 goes to 7. Without
        // looping, the step past the end is passed on as it is, and set_curFrame finishes the
        // clip.
        if (!reversed) next = looped && curFrame == last ? loopPoint : curFrame + 1;
        else next = looped && curFrame == loopPoint ? last : curFrame - 1;
        set_curFrame(next);
    }
}

bool PxAnimation::copyable() const {
    // The exact class is required because copyFor would cut a subclass down to a plain
    // PxAnimation. The list must already be marked as shared in this clip, or ownFrames would hand
    // it out uncopied while the copy uses it too.
    return typeid(*this) == typeid(PxAnimation) && !pattern_ && (!frames || shared_ == frames.get());
}

rt::Ref<PxAnimation> PxAnimation::copyFor(PxAnimationController* parent) const {
    // A field added to the class must be copied here, and the size below
    // updated.
    static_assert(sizeof(PxAnimation) == 136, "PxAnimation changed: update its copy");
    return rt::make<PxAnimation>(*this, parent);
}

PxAnimation::PxAnimation(const PxAnimation& from, PxAnimationController* parent)
    : PxBaseAnimation(parent, from.name), _frameTimer(from._frameTimer), delay(from.delay), finished(from.finished),
      paused(from.paused), looped(from.looped), reversed(from.reversed), curFrame(from.curFrame),
      loopPoint(from.loopPoint), flipX(from.flipX), flipY(from.flipY), frames(from.frames), frameRate(from.frameRate),
      shared_(from.frames.get()) {
    // Each field written once: a chart's notes make a clip each this way.
    // Not a pattern, whatever from is (copyable() accepts none).
    curIndex = from.curIndex;
}

// Passes on settings but no playback state: unlike copyFor, the new clip does not take over
// position, timer or pause.
rt::Ref<PxBaseAnimation> PxAnimation::clone(PxAnimationController* controller) {
    // The clone and this clip share one list of their own, as clips do.
    return rt::make<PxAnimation>(controller, name, ownFrames(), frameRate, looped, flipX, flipY);
}

void PxAnimation::destroy() {
    write_frames(nullptr);
    name.clear();
    PxBaseAnimation::destroy();
}

std::string PxAnimation::toString() const {
    return pxDebugText({{"name", name.empty() ? rt::Dynamic() : rt::Dynamic(name)},
                        {"curFrame", curFrame},
                        {"frameRate", frameRate},
                        {"finished", finished},
                        {"paused", paused},
                        {"looped", looped},
                        {"reversed", reversed}});
}

PX_REGISTER(PxAnimation, "pixie.animation.PxAnimation") {
    using A = PxAnimation;
    rt::Dynamic none, f(false), t(true), zero(0);
    r.property("frameRate", &A::frameRate, nullptr, &A::set_frameRate);
    r.property("curFrame", &A::curFrame, nullptr, &A::set_curFrame);
    r.property("numFrames", &A::get_numFrames);
    r.field("delay", &A::delay);
    r.field("finished", &A::finished);
    r.field("paused", &A::paused);
    r.field("looped", &A::looped);
    r.field("loopPoint", &A::loopPoint);
    r.field("reversed", &A::reversed);
    r.storedProperty("flipX", &A::read_flipX, &A::write_flipX);
    r.storedProperty("flipY", &A::read_flipY, &A::write_flipY);
    r.storedProperty("frames", &A::read_frames, &A::write_frames);
    r.field("_frameTimer", &A::_frameTimer);
    r.method("play", &A::play, {f, f, zero});
    r.method("restart", &A::restart);
    r.method("stop", &A::stop);
    r.method("pause", &A::pause);
    r.method("resume", &A::resume);
    r.method("finish", &A::finish);
    r.method("reset", &A::reset);
    r.method("reverse", &A::reverse);
    r.method("toString", &A::toString);
    r.constructor<PxAnimationController*, std::string, rt::Ref<rt::Array>, double, bool, bool, bool>(
        {none, none, none, zero, t, f, f});
}
