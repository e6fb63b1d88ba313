// Clips on a sprite of ten frames: timing, looping, direction, the finish
// rules and their callbacks, as the sprite shows them.
#include "pixie/SpriteFixture.h"

#include <vector>

namespace {

using pixietest::ints;

// Records what the sprite shows in shown and which clips end in finishes, so a test can compare
// whole sequences. Clips use frames 3, 4 and 5 unless told otherwise, which keeps a position apart
// from a frame index: position 1 is frame 4.
class AnimationTest : public pixietest::SpriteFixture {
protected:
    void SetUp() override {
        SpriteFixture::SetUp();
        sprite = pixietest::spriteWithFrames(10);
        anim = sprite->animation;
        // Only the third argument, the frame index, is kept, and play itself reports the starting
        // frame. After a play that restarts the clip, steps(n) therefore leaves n entries: the
        // start and n - 1 steps.
        anim->callback = [this](std::optional<std::string>, int32_t, int32_t index) { shown.push_back(index); };
        anim->finishCallback = [this](std::string name) { finishes.push_back(name); };
    }
    // Hands out the clip the controller now holds under the name. A test that adds "a" again has
    // to use the newly returned pointer, not an earlier one.
    PxAnimation* clip(const char* name, double fps, bool looped, std::initializer_list<int> frames = {3, 4, 5}) {
        anim->add(name, ints(frames), fps, looped);
        return anim->getByName(name);
    }
    // At 4 frames a second (a delay exact in binary) a first update of one
    // delay fills the timer without stepping; each later one steps once.
    void steps(int n) {
        for (int i = 0; i < n; ++i) anim->update(0.25);
    }

    rt::Ref<PxSprite> sprite;
    rt::Ref<PxAnimationController> anim;
    std::vector<int32_t> shown;
    std::vector<std::string> finishes;
};

TEST_F(AnimationTest, StepsOnlyWhenTheTimeExceedsTheDelayAndFinishesOnceOnTheLastFrame) {
    PxAnimation* a = clip("a", 24, false);
    anim->play("a");
    EXPECT_EQ(anim->frameIndex, 3);
    anim->update(1.0 / 24);
    EXPECT_EQ(anim->frameIndex, 3) << "exactly one delay does not step";
    // The timer has to be strictly greater than the delay, so the smallest excess is enough to
    // step.
    anim->update(0.001);
    EXPECT_EQ(anim->frameIndex, 4);

    shown.clear();
    anim->play("a", true);
    // Four whole delays of 1/24 fit into 0.2, but only three count: 3 to 4, 4 to 5, and one past
    // the end, which shows 5 again and finishes. The fourth finds the clip finished.
    anim->update(0.2);
    EXPECT_EQ(shown, (std::vector<int32_t>{3, 4, 5, 5}));
    EXPECT_EQ(anim->frameIndex, 5);
    EXPECT_TRUE(a->finished);
    EXPECT_EQ(finishes, std::vector<std::string>{"a"});
    EXPECT_EQ(sprite->frame->name, "f5");
}

TEST_F(AnimationTest, LoopingAndReversedOrders) {
    struct Case {
        const char* what;
        bool looped, reversed;
        int loopPoint;
        std::vector<int32_t> order;
        size_t finishes;
    };
    // Loop point 1 sends the clip from frame 5 back to position 1, frame 4, so frame 3 appears
    // only at the start. Reversed clips begin at position 2 and end at position 0, where a clip
    // that does not loop shows frame 3 a second time as it finishes.
    const Case cases[] = {
        {"loop point 1", true, false, 1, {3, 4, 5, 4, 5, 4, 5}, 0},
        {"reversed, looping", true, true, 0, {5, 4, 3, 5, 4, 3, 5}, 0},
        {"reversed, once", false, true, 0, {5, 4, 3, 3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PxAnimation* a = clip("a", 4, c.looped);
        a->loopPoint = c.loopPoint;
        shown.clear();
        finishes.clear();
        anim->play("a", true, c.reversed);
        steps(static_cast<int>(c.order.size()));
        EXPECT_EQ(shown, c.order);
        EXPECT_EQ(finishes.size(), c.finishes);
    }
}

TEST_F(AnimationTest, PlayKeepsARunningClipUnlessForcedOrTurned) {
    // Frames 0 to 4 make the position and the frame index the same number.
    PxAnimation* a = clip("a", 4, true, {0, 1, 2, 3, 4});
    anim->play("a");
    steps(2); // position 1
    a->pause();
    a->play(false, false, 3);
    EXPECT_FALSE(a->paused);
    EXPECT_EQ(a->curFrame, 1) << "not forced: only unpaused";
    a->play(true, false, 3);
    EXPECT_EQ(a->curFrame, 3);
    // A start position counts from the end when reversed: 0 gives 4 - 0 = 4, and a start past the
    // end gives 0.
    a->play(false, true, 0);
    EXPECT_TRUE(a->reversed);
    EXPECT_EQ(a->curFrame, 4) << "a new direction restarts from its first position";

    a->play(true, false, 99);
    EXPECT_EQ(a->curFrame, 4) << "beyond the end starts at the last position";
    a->play(true, true, 99);
    EXPECT_EQ(a->curFrame, 0) << "reversed: at position 0";
    for (int i = 0; i < 20; ++i) {
        // For -1 only the range is checked, many times over, as no particular position is
        // expected.
        a->play(true, false, -1);
        EXPECT_GE(a->curFrame, 0);
        EXPECT_LE(a->curFrame, 4);
    }
}

TEST_F(AnimationTest, AClipAtFrameRateZeroShowsItsStartAndReportsItsEndTwice) {
    PxAnimation* a = clip("still", 0, true);
    anim->play("still");
    EXPECT_TRUE(a->finished);
    EXPECT_EQ(anim->frameIndex, 3);
    // A clip that cannot advance finishes inside play even though it loops, and that one call runs
    // the callback twice.
    EXPECT_EQ(finishes.size(), 2u);
    anim->update(10);
    EXPECT_EQ(anim->frameIndex, 3);

    // A negative or NaN rate freezes the same way.
    a->set_frameRate(-5);
    EXPECT_EQ(a->delay, 0);
    a->set_frameRate(std::nan(""));
    EXPECT_EQ(a->delay, 0);
}

TEST_F(AnimationTest, ResetAndFinishReportTheEndButStopDoesNot) {
    PxAnimation* a = clip("a", 4, true);
    anim->play("a");
    steps(2);
    a->stop();
    EXPECT_TRUE(a->finished);
    EXPECT_TRUE(finishes.empty());
    EXPECT_EQ(anim->frameIndex, 4) << "stop keeps the frame";

    a->set_curFrame(2);
    EXPECT_EQ(finishes.size(), 1u) << "setting a position on a finished clip reports again";
    a->reset();
    EXPECT_EQ(anim->frameIndex, 3);
    // Finishing jumps from frame 3 straight to the last position. The count is read only after
    // both calls: one from set_curFrame and two more from reset and finish together.
    a->finish();
    EXPECT_EQ(anim->frameIndex, 5);
    EXPECT_EQ(finishes.size(), 3u);
}

TEST_F(AnimationTest, ReverseReplaysAFinishedClipAndTurnsARunningOne) {
    PxAnimation* a = clip("a", 4, false);
    anim->play("a");
    steps(4);
    ASSERT_TRUE(a->finished);
    a->reverse();
    EXPECT_FALSE(a->finished);
    EXPECT_EQ(anim->frameIndex, 5) << "replayed backwards from its last position";
    // The replay begins with an empty timer, so the first update only fills it and the second
    // steps from 5 to 4.
    anim->update(0.25);
    anim->update(0.25);
    EXPECT_EQ(anim->frameIndex, 4);
    a->reverse();
    EXPECT_FALSE(a->reversed);
    EXPECT_EQ(anim->frameIndex, 4) << "a running clip only turns";
    // Turning a running clip keeps its timer, which still holds a full 0.25, so a single update is
    // enough to step.
    anim->update(0.25);
    EXPECT_EQ(anim->frameIndex, 5);
}

TEST_F(AnimationTest, AChangedRateKeepsTheTimerAndRateZeroFreezesWithoutFinishing) {
    PxAnimation* a = clip("a", 4, true);
    anim->play("a");
    anim->update(0.2);
    a->set_frameRate(10); // delay 0.1, 0.2 already held
    // The timer goes from 0.25 to 0.15 to 0.05, stepping while it exceeds 0.1. The new rate alone
    // moved nothing, as the steps come with the update.
    anim->update(0.05);
    EXPECT_EQ(anim->frameIndex, 5) << "0.25 held: two steps of 0.1";
    a->set_frameRate(0);
    anim->update(5);
    EXPECT_EQ(anim->frameIndex, 5);
    EXPECT_FALSE(a->finished);
}

TEST_F(AnimationTest, TurningTheSpriteStepsTheClipOnlyWhenItsTimerIsPastTheDelay) {
    struct Case {
        const char* what;
        double rate;
        bool paused;
        int32_t shown;
    };
    // One update of 0.25 at 4 a second fills the timer without stepping.
    for (const Case& c : {Case{"timer within the delay", 4, false, 3},
                          Case{"delay shortened to 0.125: one step", 8, false, 4},
                          Case{"shortened, but paused", 8, true, 3}}) {
        PxAnimation* a = clip("a", 4, true);
        anim->play("a", true);
        anim->update(0.25);
        a->set_frameRate(c.rate);
        if (c.paused) a->pause();
        // Turning adds no time. At rate 8 the held 0.25 exceeds 0.125 and one step leaves exactly
        // 0.125, which is not past the delay, so a second step does not follow.
        sprite->set_angle(sprite->angle + 10);
        EXPECT_EQ(anim->frameIndex, c.shown) << c.what;
    }
}

TEST_F(AnimationTest, OnlyTheCurrentClipMovesTheSprite) {
    PxAnimation* a = clip("a", 4, true);
    PxAnimation* b = clip("b", 4, true, {7, 8});
    anim->play("a");
    // The clip that is not playing keeps its own index, while the controller and the current clip
    // stay at frame 3.
    b->set_curIndex(8);
    EXPECT_EQ(b->curIndex, 8);
    EXPECT_EQ(anim->frameIndex, 3);
    EXPECT_EQ(a->curIndex, 3);
}

TEST_F(AnimationTest, LoopPointsOutsideTheListWrapAroundIt) {
    PxAnimation* a = clip("a", 4, true);
    a->loopPoint = 7;
    anim->play("a");
    steps(7);
    EXPECT_EQ(shown, (std::vector<int32_t>{3, 4, 5, 4, 5, 4, 5})) << "position 7 of three is position 1";
    // Reversed below its loop point: it keeps cycling through its frames.
    a->loopPoint = 2;
    shown.clear();
    anim->play("a", true, true, 2); // position 0
    steps(4);
    for (int32_t index : shown) {
        EXPECT_GE(index, 3);
        EXPECT_LE(index, 5);
    }
}

TEST_F(AnimationTest, AFrameRateTooHighToCountStillReturns) {
    // 1 / 1e300 vanishes against a second: subtracting it never lowered the
    // timer, and the update would not return.
    PxAnimation* a = clip("a", 1e300, true);
    anim->play("a");
    anim->update(1.0);
    // One step is taken and the rest of the second is dropped, leaving the timer at zero.
    EXPECT_EQ(anim->frameIndex, 4);
    EXPECT_EQ(a->_frameTimer, 0);
}

TEST_F(AnimationTest, ADelayWrittenBelowZeroFreezesTheClipLikeZero) {
    // Scripts may write the delay directly; subtracting a negative one only
    // ever raised the timer, so a looping clip's update never returned.
    PxAnimation* a = clip("a", 4, true);
    anim->play("a");
    a->delay = -0.25;
    anim->update(1.0);
    EXPECT_EQ(anim->frameIndex, 3);
    EXPECT_FALSE(a->finished);
    a->delay = 0.25;
    // The second spent frozen was not saved up. Had it been, these updates would have made five
    // steps and ended on frame 5.
    steps(2);
    EXPECT_EQ(anim->frameIndex, 4) << "a valid delay runs it again";
}

TEST_F(AnimationTest, CloneSharesTheFrameListAndStartsFresh) {
    PxAnimation* a = clip("a", 12, false);
    a->loopPoint = 1;
    // Loop point 1, reversed and running all differ from a fresh clip, so the checks below can
    // tell a copied value from a default. Only the frames, rate and looping carry over.
    anim->play("a", false, true);
    auto copy = rt::cast<PxAnimation>(a->clone(anim.get()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->frames, a->frames);
    EXPECT_EQ(copy->frameRate, 12);
    EXPECT_FALSE(copy->looped);
    EXPECT_EQ(copy->loopPoint, 0);
    EXPECT_FALSE(copy->reversed);
    EXPECT_TRUE(copy->finished);
}

} // namespace
