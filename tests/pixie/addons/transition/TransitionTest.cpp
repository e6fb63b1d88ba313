/*
 * Checks screen transitions from the state switch down to single tiles, inside a running game
 * harness. A state with a leaving record holds a switch back, opens a `Transition` as its
 * substate, and asks for the switch again once the effect reports its finish; fades do this
 * through tweens, tiles through delayed animations. Tests of the whole path step the game with
 * `frame` and watch the requested and current states, while tests of one effect drive it directly.
 * Records and skip flags live in static fields, so the fixture clears them before each test, and
 * tests set them before the state that reads them is made.
 */
#include "../../game/GameHarness.h"

#include "pixie/addons/transition/GraphicDiagonalGradient.h"
#include "pixie/addons/transition/GraphicTransTileDiamond.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/addons/transition/Transition.h"
#include "pixie/addons/transition/TransitionFade.h"
#include "pixie/addons/transition/TransitionPhase.h"
#include "pixie/addons/transition/TransitionTiles.h"
#include "pixie/util/PxTimer.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "platform/bitmap/BitmapData.h"

#include <cmath>

namespace {

using gametest::GameHarness;

// A state that leaves (and enters) through `outData` when it is set.
class LeavingState : public PxTransitionableState {
    PX_CLASS(LeavingState, PxTransitionableState)
public:
    // Static because `start<LeavingState>()` passes no arguments: the constructor picks the
    // records up from here. Setting them later does not change a state already made.
    static rt::Ref<TransitionData> outData;
    static rt::Ref<TransitionData> inData;
    LeavingState() : PxTransitionableState(inData, outData) {}
};
rt::Ref<TransitionData> LeavingState::outData;
rt::Ref<TransitionData> LeavingState::inData;

class TransitionTest : public GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        // These belong to the class and outlast a test, so a default or a raised flag from one
        // test would otherwise change the switches of the next.
        PxTransitionableState::defaultTransIn = nullptr;
        PxTransitionableState::defaultTransOut = nullptr;
        PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = false;
        LeavingState::outData = LeavingState::inData = nullptr;
    }
    void TearDown() override {
        // The records are released while the harness is still up, not at program exit when the
        // statics themselves are destroyed.
        LeavingState::outData = LeavingState::inData = nullptr;
        GameHarness::TearDown();
    }
    static rt::Ref<TransitionData> fade(double duration, double dx = 0, double dy = 0) {
        return rt::make<TransitionData>("fade", 0xFF000000, duration, rt::make<PxPoint>(dx, dy));
    }
    // Null when the running state is of another kind, such as a plain `PxState`, so callers check
    // it before use. The pointer is borrowed from the game and ends with the state.
    PxTransitionableState* current() const { return dynamic_cast<PxTransitionableState*>(game->_state.get()); }
    // Null both when no substate is open and when it is not a `Transition`. It reads the current
    // state, so the game must have one.
    Transition* shown() const { return dynamic_cast<Transition*>(game->_state->subState.get()); }
    // Runs a covering effect for `frames` frames; the finish callback's calls.
    int cover(Transition& t, int frames) {
        int calls = 0;
        t.set_finishCallback([&] { ++calls; });
        // A covering effect starts from an uncovered screen, so EMPTY is set before IN begins.
        t.setStatus(TransitionPhase::EMPTY);
        t.start(TransitionPhase::IN);
        for (int i = 0; i < frames; ++i) {
            // This transition is not the state's substate, so the game does not update it and it
            // is stepped by hand; the game frame beside it moves on what runs with the game.
            t.update(1.0 / 60);
            frame(17);
        }
        // The callback refers to the local `calls`, which is gone after the return, so it must not
        // stay in the transition.
        t.set_finishCallback(nullptr);
        return calls;
    }
};

TEST_F(TransitionTest, WithoutTransitionsASwitchIsAnsweredAtOnceAndCreateOpensNothing) {
    start<LeavingState>();
    frame(17);
    PxTransitionableState* a = current();
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->get_hasTransIn());
    EXPECT_FALSE(shown());
    auto b = rt::make<PxState>();
    // True means the game may switch now; a state with a real effect to play holds the switch back
    // instead.
    EXPECT_TRUE(a->switchTo(b.get()));

    // A "none" record switches at once too.
    a->transOut = rt::make<TransitionData>("none");
    EXPECT_TRUE(a->switchTo(b.get()));
    EXPECT_FALSE(a->_exiting);

    // A record made with only a type.
    auto d = rt::make<TransitionData>("tiles");
    EXPECT_EQ(d->color, 0xFFFFFFFFu);
    EXPECT_EQ(d->duration, 1.0);
    EXPECT_EQ(d->direction->x(), 0);
    EXPECT_EQ(d->region->width, 1280);
    EXPECT_EQ(d->region->height, 720);
}

TEST_F(TransitionTest, ASwitchWaitsForTheEffectAndOneTimerUpdateAndIgnoresASecondTarget) {
    start<LeavingState>();
    frame(17);
    LeavingState::outData = fade(0.1);
    // The running state was made before the record existed, so it is handed over directly; the
    // static serves states made later.
    current()->transOut = LeavingState::outData;
    PxTransitionableState* a = current();
    auto b = rt::make<PxState>(), c = rt::make<PxState>();
    // The request is held back: the state begins to leave but the game is not yet told about `b`.
    PxG::switchState(b);
    EXPECT_TRUE(a->_exiting);
    EXPECT_NE(game->_requestedState, b);
    PxG::switchState(c);
    EXPECT_NE(game->_requestedState, c) << "a second target is dropped";
    // The transition only shows as the substate after the game has run a frame.
    frame(17);
    Transition* t = shown();
    ASSERT_TRUE(t);
    auto* effect = dynamic_cast<TransitionFade*>(t->_effect.get());
    ASSERT_TRUE(effect);
    // 0.1 s is about six frames of 17 ms; the limit of 30 keeps a fade that never ends from
    // hanging the test.
    int frames = 0;
    while (effect->back->alpha < 1 && frames < 30) frame(17), ++frames;
    ASSERT_LT(frames, 30);
    EXPECT_FALSE(effect->finished) << "the tween ended; the finish waits for the timer";
    EXPECT_EQ(current(), a);
    // Three separate frames are pinned here: the tween ends, then the timer reports the finish and
    // `b` is requested, then the game changes state. That is why `a` is still current after this
    // one.
    frame(17);
    EXPECT_TRUE(a->transOutFinished);
    EXPECT_EQ(game->_requestedState, b);
    EXPECT_EQ(current(), a);
    frame(17);
    EXPECT_EQ(game->_state, b) << "the first target is reached";
}

TEST_F(TransitionTest, SkipFlagsFinishAtOnce) {
    // One second each, so whatever ends within a frame ended because of a flag and not because its
    // time ran out.
    LeavingState::outData = fade(1);
    LeavingState::inData = fade(1);
    PxTransitionableState::skipNextTransIn = true;
    start<LeavingState>();
    frame(17);
    PxTransitionableState* a = current();
    // The flag is used up by the state that skips, so it holds for one transition only.
    EXPECT_FALSE(PxTransitionableState::skipNextTransIn);
    EXPECT_FALSE(shown()) << "no in-transition opened";

    PxTransitionableState::skipNextTransOut = true;
    auto b = rt::make<PxState>();
    // No frame runs between this call and the checks: lowering the flag, finishing and recording
    // the target all happen inside it.
    PxG::switchState(b);
    EXPECT_FALSE(PxTransitionableState::skipNextTransOut);
    EXPECT_TRUE(a->transOutFinished);
    EXPECT_EQ(game->_requestedState, b) << "recorded in the same call";

    // A type no effect knows shows nothing and finishes at once instead of
    // holding the switch back for ever.
    LeavingState::outData = LeavingState::inData = rt::make<TransitionData>("wipe");
    frame(17);
    PxG::switchState(rt::make<LeavingState>());
    // The state is made and entered in this frame, taking its records from the statics set above.
    frame(17);
    PxTransitionableState* w = current();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->transOut, LeavingState::outData);
    // An unknown type still counts as having a transition, unlike "none", so the switch goes
    // through the leaving path and has to finish there.
    EXPECT_TRUE(w->get_hasTransOut());
    EXPECT_FALSE(shown());
    auto d = rt::make<PxState>();
    PxG::switchState(d);
    EXPECT_TRUE(w->transOutFinished);
    EXPECT_EQ(game->_requestedState, d);

    // Without an in-transition the flag waits for a state that has one.
    auto plain = rt::make<PxTransitionableState>();
    PxTransitionableState::skipNextTransIn = true;
    // Called directly, without the game, as only the handling of the flag matters here.
    plain->transitionIn();
    EXPECT_TRUE(PxTransitionableState::skipNextTransIn);
    PxTransitionableState::skipNextTransIn = false;
}

TEST_F(TransitionTest, DestroyingMidEffectNeverCallsTheFinishCallback) {
    start<PxState>();
    frame(17);
    for (const char* type : {"fade", "tiles"}) {
        SCOPED_TRACE(type);
        auto data = rt::make<TransitionData>(type, 0xFFFFFFFF, 0.1);
        auto t = rt::make<Transition>(data);
        int calls = 0;
        t->set_finishCallback([&] { ++calls; });
        t->setStatus(TransitionPhase::EMPTY);
        t->start(TransitionPhase::IN);
        // Half of the 0.1 s, so a tween or tile animation is under way when the transition is
        // destroyed.
        t->update(0.05);
        t->destroy();
        // Twenty frames of 17 ms are 0.34 s, over three times the duration, so a leftover tween or
        // timer would have had time to fire.
        for (int i = 0; i < 20; ++i) frame(17);
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(t->get_finishCallback());
    }
}

TEST_F(TransitionTest, ARecordDestroyedOrClearedByNameStillRunsWithItsDefaults) {
    start<PxState>();
    frame(17);
    for (const char* type : {"fade", "tiles"}) {
        SCOPED_TRACE(type);
        auto data = rt::make<TransitionData>(type, 0xFFFFFFFF, 0.1, rt::make<PxPoint>(1, 0));
        // This empties the record's region and direction; making the transition fills them in
        // again in the record itself. The direction comes back as 0, not as the 1 given above.
        data->destroy();
        auto t = rt::make<Transition>(data);
        EXPECT_EQ(cover(*t, 30), 1);
        ASSERT_TRUE(data->region);
        EXPECT_EQ(data->region->width, 1280);
        ASSERT_TRUE(data->direction);
        EXPECT_EQ(data->direction->x(), 0);
        t->destroy();
    }
}

TEST_F(TransitionTest, TheTileGridCoversTheRegionWithDelaysAlongTheDirection) {
    start<PxState>();
    frame(17);
    struct Case { double dx, dy; double firstX, firstY, lastDelay; };
    // Tiles of 32 give 1280 / 32 = 40 columns and 720 / 32 = 22.5, rounded up to 23 rows. The
    // first tile lies at the edge the wave comes from: x 1280 - 32 = 1248 going left, y 720 - 32 =
    // 688 going up. Delays divide by 40 in both directions, so the last row waits 22 / 40 and the
    // last column 39 / 40 of the duration.
    for (Case c : {Case{1, 0, 0, 0, 39.0 / 40}, {0, -1, 0, 688, 22.0 / 40}, {-1, 0, 1248, 0, 39.0 / 40}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        auto data = rt::make<TransitionData>("tiles", 0xFFFFFFFF, 1.0, rt::make<PxPoint>(c.dx, c.dy));
        auto tiles = rt::make<TransitionTiles>(data);
        ASSERT_TRUE(data->tileData) << "a default tile record is written into the data";
        ASSERT_EQ(tiles->_grpSprites->get_length(), 40 * 23);
        PxTransitionSprite* first = tiles->_grpSprites->member(0);
        EXPECT_EQ(first->x, c.firstX);
        EXPECT_EQ(first->y, c.firstY);
        EXPECT_EQ(first->_delay, 0);
        PxTransitionSprite* last = tiles->_grpSprites->member(40 * 23 - 1);
        EXPECT_NEAR(last->_delay, c.lastDelay, 1e-9);
        EXPECT_EQ(first->numFrames, 17) << "the diamond sheet";
        tiles->destroy();
    }
}

TEST_F(TransitionTest, AZeroTileSizeUsesTheDefaultAndAShortSheetStillFinishes) {
    start<PxState>();
    frame(17);
    auto tileData = rt::make<rt::Anon>();
    // Two 32 x 32 frames: too few for an "in" animation.
    auto sheet = rt::make<platform::BitmapData>(64, 32, true, 0xFFFFFFFF);
    tileData->set("asset", rt::Dynamic(sheet.get()));
    tileData->set("width", rt::Dynamic(0));
    tileData->set("height", rt::Dynamic(32));
    auto region = rt::make<PxRect>(0, 0, 64, 64);
    auto data = rt::make<TransitionData>("tiles", 0xFFFFFFFF, 0.1, rt::make<PxPoint>(1, 0), tileData, region);
    auto t = rt::make<Transition>(data);
    auto* tiles = dynamic_cast<TransitionTiles*>(t->_effect.get());
    ASSERT_TRUE(tiles);
    // 64 / 32 in both directions is 2 x 2 tiles; a width of 0 used as it stands would give no
    // usable column count.
    EXPECT_EQ(tiles->_grpSprites->get_length(), 4) << "32-pixel tiles in place of 0";
    EXPECT_EQ(cover(*t, 20), 1);
    // The last tile also reaches FULL although its sheet has no "in" animation to end, which is
    // what lets the whole effect finish.
    EXPECT_EQ(tiles->_grpSprites->member(3)->status, TransitionPhase::FULL);
    t->destroy();
}

TEST_F(TransitionTest, ATileCoversAfterItsDelayAtTwiceTheRateInsideATransition) {
    auto tile = rt::make<PxTransitionSprite>(0, 0, 0.1, rt::Dynamic());
    EXPECT_EQ(tile->status, TransitionPhase::FULL);
    tile->setStatus(TransitionPhase::EMPTY);
    // Starting does not change the status at once: the tile stays EMPTY until its 0.1 s delay has
    // run out, reached exactly by the two updates of 0.05.
    tile->start(TransitionPhase::IN);
    tile->update(0.05);
    EXPECT_EQ(tile->status, TransitionPhase::EMPTY);
    tile->update(0.05);
    EXPECT_EQ(tile->status, TransitionPhase::IN);
    // 15 frames at 40 a second.
    for (int i = 0; i < 16 && tile->status == TransitionPhase::IN; ++i) tile->update(1.0 / 40);
    EXPECT_EQ(tile->status, TransitionPhase::FULL);
}

TEST_F(TransitionTest, FadeBandsAndTheDiagonalTweenFromTheirEdges) {
    start<PxState>();
    frame(17);
    struct Case { double dx, dy; const char* prop; double inStart, inEnd, w, h; };
    // Bands are twice the screen along their direction and three times it on both axes for a
    // diagonal. Going right, a band of 2560 starts at -2560, just off the left edge, and stops at
    // 0, where it covers the screen; going left it runs from 1280 to -1280, where its right half
    // does.
    for (Case c : {Case{0, 0, "alpha", 0, 1, 1280, 720}, {1, 0, "x", -2560, 0, 2560, 720},
                   {-1, 0, "x", 1280, -1280, 2560, 720}, {0, 1, "y", -1440, 0, 1280, 1440},
                   {1, 1, "x", -3840, 0, 3840, 2160}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        auto f = rt::make<TransitionFade>(fade(1, c.dx, c.dy));
        EXPECT_EQ(f->back->get_width(), c.w);
        EXPECT_EQ(f->back->get_height(), c.h);
        f->setTweenValues(TransitionPhase::IN, c.dx, c.dy);
        EXPECT_EQ(f->tweenStr, c.prop);
        EXPECT_EQ(f->tweenValStart, c.inStart);
        EXPECT_EQ(f->tweenValEnd, c.inEnd);
        f->setTweenValues(TransitionPhase::OUT, c.dx, c.dy);
        // Uncovering starts where covering ended: alpha 1 for the plain fade, -1280 for the
        // leftward band, 0 for the others. An `inEnd` of 1 marks the alpha row.
        EXPECT_EQ(f->tweenValStart, c.inEnd == 1 ? 1 : (c.dx < 0 ? c.inEnd : 0));
        if (c.dx != 0 && c.dy != 0) {
            EXPECT_EQ(f->tweenStr2, "y");
            // The OUT call above overwrote the values, so IN is set again before its second axis
            // is read; the diagonal moves on y as well, from -2160.
            f->setTweenValues(TransitionPhase::IN, c.dx, c.dy);
            EXPECT_EQ(f->tweenValStart2, -2160);
        }
        f->destroy();
    }
}

TEST_F(TransitionTest, TheEmbeddedPicturesHaveTheirLayout) {
    auto diamond = rt::make<GraphicTransTileDiamond>();
    ASSERT_EQ(diamond->width(), 544);
    ASSERT_EQ(diamond->height(), 32);
    // Shifting right by 24 leaves the alpha byte, so this tests transparency whatever the colour.
    EXPECT_EQ(diamond->getPixel32(16, 16) >> 24, 0u) << "frame 0 is empty";
    // Frame n begins at x = 32 n, so this reads one pixel in from the corner of the last of 17
    // frames (544 / 32).
    EXPECT_EQ(diamond->getPixel32(16 * 32 + 1, 1), 0xFFFFFFFFu) << "frame 16 is full";
    EXPECT_EQ(diamond->getPixel32(8 * 32 + 16, 16), 0xFFFFFFFFu) << "a middle frame covers the centre";
    EXPECT_EQ(diamond->getPixel32(8 * 32, 0) >> 24, 0u) << "but not the corner";
    auto ramp = rt::make<GraphicDiagonalGradient>();
    ASSERT_EQ(ramp->width(), 128);
    EXPECT_EQ(ramp->getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(ramp->getPixel32(127, 127), 0xFF000000u);
    // Halfway down the diagonal the ramp is near mid grey; the lowest byte stands for all three
    // channels, and the tolerance of 8 leaves room for uneven steps.
    EXPECT_NEAR(double(ramp->getPixel32(64, 64) & 0xFF), 124, 8);
}

} // namespace

// The reflection name is given here, outside the unnamed namespace that holds the class.
PX_REGISTER(LeavingState, "test.transition.LeavingState") {}
