/*
 * Checks the frame loop of PxGame: how elapsed time becomes steps, when requested states, resets
 * and sub-states take effect, and how focus, frame rates and resizing act on it. The test states
 * count their updates and draws and note their creation and destruction in the shared journal,
 * while a hook in update lets a test make requests from inside a step. A frame runs its steps
 * first and draws afterwards, so the counters tell in which step or frame something happened. A
 * requested state normally begins at the start of the next step.
 */
#include "GameHarness.h"

#include "pixie/PxSubState.h"
#include "pixie/system/frontEnds/PluginFrontEnd.h"
#include "pixie/util/PxTimer.h"

#include <cmath>
#include <utility>

using gametest::journal;
using gametest::note;

namespace {

// Counts its updates and draws; can run a hook in its update.
class CountingState : public PxState {
    PX_CLASS(CountingState, PxState)
public:
    int updates = 0;
    int draws = 0;
    int creates = 0;
    // Empty by default. Tests use it to make a request in the middle of a step, which a call
    // between two frames could not do.
    std::function<void(CountingState*)> onUpdate;
    std::string label = "counting";

    void create() override {
        ++creates;
        note("create " + label);
    }
    void update(double elapsed) override {
        ++updates;
        PxState::update(elapsed);
        // Runs after the base update, so whatever the hook asks for comes after the state's own
        // update of this step.
        if (onUpdate) onUpdate(this);
    }
    void draw() override {
        ++draws;
        PxState::draw();
    }
    void destroy() override {
        note("destroy " + label);
        PxState::destroy();
    }
    void onResize(int width, int height) override { resized = {width, height}; }
    // Stays at 0, 0 until the first resize arrives, so a missing call is told apart from a real
    // size.
    std::pair<int, int> resized;
};

class CountingSubState : public PxSubState {
    PX_CLASS(CountingSubState, PxSubState)
public:
    int updates = 0;
    int draws = 0;
    int creates = 0;
    void create() override {
        ++creates;
        note("sub create");
    }
    void update(double elapsed) override {
        ++updates;
        // Noted as well as counted, so that a test can place the update after "sub create" in the
        // journal.
        note("sub update");
        PxSubState::update(elapsed);
    }
    void draw() override {
        ++draws;
        PxSubState::draw();
    }
};

class RefusingState : public CountingState {
    PX_CLASS(RefusingState, CountingState)
public:
    // Returning false turns down the request to leave this state.
    bool switchTo(PxState*) override { return false; }
};

// The label is set before anyone requests the state, so its create note already carries it. The
// state is built but not created; that is left to the switch.
rt::Ref<CountingState> labelled(const std::string& label) {
    auto s = rt::make<CountingState>();
    s->label = label;
    return s;
}

} // namespace

PX_REGISTER(CountingState, "test.game.CountingState") {}
PX_REGISTER(CountingSubState, "test.game.CountingSubState") {}
PX_REGISTER(RefusingState, "test.game.RefusingState") {}

namespace gametest {

class PxGameTest : public GameHarness {};

TEST_F(PxGameTest, SlowFrameRunsOneStepAndCarriesTheRemainder) {
    start<CountingState>();
    auto* s = state<CountingState>();
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(game->_stepMS, 1000.0 / 60, 1e-9);
    // The cap is two draw frames less 1 ms, 33.33 - 1 = 32.33. That is just short of two steps of
    // 16.67, so at equal rates no frame runs a second step.
    EXPECT_NEAR(game->_maxAccumulation, 2000.0 / 60 - 1, 1e-9);

    // 16.67 carried from the start + 40 is capped at 32.33: one step,
    // 15.67 left over.
    frame(40);
    EXPECT_EQ(s->updates, 1);
    EXPECT_EQ(s->draws, 1);
    EXPECT_NEAR(game->_accumulator, 2000.0 / 60 - 1 - 1000.0 / 60, 1e-9);
    EXPECT_NEAR(PxG::elapsed, 1.0 / 60, 1e-12);

    // 15.67 + 17 = 32.67 is capped at 32.33 again, which gives one step and leaves the same 15.67.
    frame(17);
    EXPECT_EQ(s->updates, 2);
    EXPECT_EQ(s->draws, 2);

    // A frame too short for a step still draws once.
    game->_accumulator = 0;
    // 5 ms on an empty accumulator stay below the 16.67 of a step, so only the draw count moves.
    frame(5);
    EXPECT_EQ(s->updates, 2);
    EXPECT_EQ(s->draws, 3);
}

TEST_F(PxGameTest, FrameRateSettersMoveTheAccumulationCap) {
    start<CountingState>();
    PxG::set_drawFramerate(60);
    PxG::set_updateFramerate(30);
    EXPECT_NEAR(game->_stepMS, 1000.0 / 30, 1e-9);
    EXPECT_NEAR(game->_stepSeconds, 1.0 / 30, 1e-12);
    // 33.33 exceeds 2000/60 - 1 = 32.33: the cap is raised to one step.
    EXPECT_NEAR(game->_maxAccumulation, 1000.0 / 30, 1e-9);

    // Brings the step back to 16.67 ms, so that the next cap is tested against a 60 Hz step and
    // not against 33.33.
    PxG::set_updateFramerate(60);
    // The setter returns the value it was given, sign included, while the absolute value is what
    // is stored and passed to the stage.
    EXPECT_EQ(PxG::set_drawFramerate(-240), -240);
    EXPECT_EQ(PxG::drawFramerate, 240);
    EXPECT_EQ(stage->frameRate(), 240);
    // 2000/240 - 1 = 7.33 is below one 60 Hz step, so it becomes 16.67.
    EXPECT_NEAR(game->_maxAccumulation, 1000.0 / 60, 1e-9);
}

TEST_F(PxGameTest, VariableStepElapsedIsCappedByMaxElapsedTimesTimeScale) {
    start<CountingState>();
    auto* s = state<CountingState>();
    PxG::fixedTimestep = false;
    // 250 ms would be 0.25 s; the cap cuts it to 0.1. In this mode the frame runs one update
    // whatever its length.
    frame(250);
    EXPECT_EQ(s->updates, 1);
    EXPECT_DOUBLE_EQ(PxG::elapsed, 0.1);
    PxG::timeScale = 0.5;
    // The cap is scaled too: 0.1 * 0.5 = 0.05. Scaling first and capping afterwards would give
    // 0.125 cut to 0.1.
    frame(250);
    EXPECT_EQ(s->updates, 2);
    EXPECT_DOUBLE_EQ(PxG::elapsed, 0.05);
    PxG::timeScale = 1;
    // 0.02 s is below the cap and passes unchanged.
    frame(20);
    EXPECT_DOUBLE_EQ(PxG::elapsed, 0.02);
}

TEST_F(PxGameTest, FirstStateIsCreatedBeforeAnyFrameBetweenGameStartSignals) {
    PxG::staticInit();
    // Signals are fresh per test; listen before the game starts.
    listen(PxG::signals->preGameReset, "preGameReset");
    listen(PxG::signals->postGameReset, "postGameReset");
    listen(PxG::signals->preGameStart, "preGameStart");
    listen(PxG::signals->postGameStart, "postGameStart");
    listen(PxG::signals->postStateSwitch, "postStateSwitch");
    start<CountingState>();
    // No frame has run yet: adding the game to the stage is enough to produce the whole list. It
    // holds no destroy note, as there is no earlier state to destroy.
    EXPECT_EQ(journal(), (std::vector<std::string>{"preGameReset", "postGameReset", "clearCache", "preGameStart",
                                                   "create counting", "postGameStart", "postStateSwitch"}));
    EXPECT_EQ(PxG::width, 1280);
    EXPECT_EQ(stage->frameRate(), 60);
    EXPECT_EQ(stage->scaleMode, "noScale");

    // A later switch dispatches neither game-start signal.
    journal().clear();
    PxG::switchState(labelled("next"));
    frame(17);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "preGameStart"), 0);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "postGameStart"), 0);
}

TEST_F(PxGameTest, OnlyTheLastOfTwoRequestsIsCreatedInTheSpecifiedOrder) {
    start<CountingState>();
    auto first = labelled("first");
    auto second = labelled("second");
    // Both requests are made within one step, so the second replaces the first before either can
    // be carried out.
    state<CountingState>()->onUpdate = [&](CountingState* self) {
        self->onUpdate = nullptr;
        PxG::switchState(first);
        PxG::switchState(second);
    };
    auto timer = rt::make<PxTimer>();
    // Ten seconds is far longer than the two frames below, so the timer can only leave the global
    // manager through the switch, not by finishing.
    timer->start(10, nullptr, 0);
    ASSERT_EQ(PxTimer::globalManager->count(), 1);

    listen(PxG::signals->preStateSwitch, "preStateSwitch");
    PxG::signals->preStateCreate->add(rt::Callback<void(PxState*)>([](PxState* s) {
                                          // The cast holds because the states requested in this
                                          // test all come from labelled().
                                          note("preStateCreate " + static_cast<CountingState*>(s)->label);
                                      }).function());
    listen(PxG::signals->postStateSwitch, "postStateSwitch");
    auto* cameraBefore = PxG::camera.get();

    frame(17); // the requests are made in this step
    EXPECT_EQ(game->_requestedState.get(), second.get());
    // Emptied between the two frames, so the list below holds only what the second frame does.
    journal().clear();
    frame(17); // and performed at the start of the next one
    EXPECT_EQ(journal(), (std::vector<std::string>{"preStateSwitch", "destroy counting", "clearCache",
                                                   "preStateCreate second", "create second", "postStateSwitch"}));
    EXPECT_EQ(first->creates, 0);
    EXPECT_TRUE(first->exists); // never created, never destroyed
    EXPECT_EQ(second->creates, 1);
    EXPECT_EQ(second->updates, 1); // updated in the step that created it
    EXPECT_EQ(PxG::get_state(), second.get());
    // The switch also reset the cameras and forgot the timers.
    EXPECT_NE(PxG::camera.get(), cameraBefore);
    EXPECT_EQ(PxTimer::globalManager->count(), 0);
    // The manager drops the timer without stopping it: it still counts as active but is no longer
    // in the list.
    EXPECT_TRUE(timer->active);
}

TEST_F(PxGameTest, SwitchRequestedInOneStepHappensInTheNextStepOfTheSameFrame) {
    start<CountingState>();
    auto next = labelled("next");
    state<CountingState>()->onUpdate = [&](CountingState* self) {
        self->onUpdate = nullptr;
        PxG::switchState(next);
    };
    // Two 60 Hz steps fit below a 30 fps cap of 65.67 ms.
    PxG::set_drawFramerate(30);
    // From an empty accumulator, 34 ms hold two steps of 16.67, together 33.33. The first step
    // makes the request and the second creates and updates the new state, all in one frame.
    game->_accumulator = 0;
    frame(34);
    EXPECT_EQ(next->creates, 1);
    EXPECT_EQ(next->updates, 1);
}

// A switch asked to happen within the frame: the new state is created and
// updated once after the frame's own step and is what the frame draws; the
// frame after runs its one step as usual.
TEST_F(PxGameTest, SwitchWithinFrameBeginsTheNewStateBeforeTheDraw) {
    start<CountingState>();
    game->_accumulator = 1; // one step in each frame of 17 ms
    // Held, so its draw count can still be read once the switch let go of it.
    rt::Ref<CountingState> old(state<CountingState>());
    auto next = labelled("next");
    bool asked = false;
    old->onUpdate = [&](CountingState*) {
        // exchange returns the old value and sets the flag, so the first update passes and makes
        // the request, and later ones return here.
        if (std::exchange(asked, true)) return;
        PxG::switchState(next);
        // Applies to the request just made, so it has to follow switchState(); another request
        // after it would cancel it.
        game->switchWithinFrame();
    };
    const int oldDraws = old->draws;
    // 1 + 17 = 18 holds one step and leaves 1.33, and the second frame's 18.33 again holds one.
    // The new state's extra update in this frame is therefore not a second regular step.
    frame(17);
    EXPECT_EQ(PxG::get_state(), next.get());
    EXPECT_EQ(next->creates, 1);
    EXPECT_EQ(next->updates, 1);
    EXPECT_EQ(next->draws, 1);
    EXPECT_EQ(old->draws, oldDraws) << "the old state is not drawn again";
    frame(17);
    EXPECT_EQ(next->updates, 2);
    EXPECT_EQ(next->draws, 2);
}

// A later request before the frame ends takes the switch back to the rule:
// the last state requested begins at the next step.
TEST_F(PxGameTest, ALaterRequestTakesASwitchWithinFrameBackToTheNextStep) {
    start<CountingState>();
    game->_accumulator = 1;
    // A plain pointer is enough here: the old state is still the current one after the first
    // frame, and it is not read after the second.
    auto* old = state<CountingState>();
    auto next = labelled("next");
    auto later = labelled("later");
    bool asked = false;
    old->onUpdate = [&](CountingState*) {
        if (std::exchange(asked, true)) return;
        PxG::switchState(next);
        game->switchWithinFrame();
        // Made after switchWithinFrame(), this request replaces the pending state and also drops
        // the wish to switch within the frame.
        PxG::switchState(later);
    };
    const int oldDraws = old->draws;
    // The step makes all three calls, but the old state stays current and is drawn once more. The
    // switch to the last request waits for the next frame's step.
    frame(17);
    EXPECT_EQ(PxG::get_state(), old);
    EXPECT_EQ(old->draws, oldDraws + 1);
    frame(17);
    EXPECT_EQ(PxG::get_state(), later.get());
    EXPECT_EQ(later->updates, 1);
    EXPECT_EQ(next->creates, 0);
}

TEST_F(PxGameTest, RefusedSwitchIsIgnored) {
    start<RefusingState>();
    PxG::switchState(labelled("never"));
    // A requested state equal to the current one means that no switch is pending.
    EXPECT_EQ(game->_requestedState.get(), game->_state.get());
    frame(17);
    EXPECT_NE(state<RefusingState>(), nullptr);
}

TEST_F(PxGameTest, SwitchToNoStateIsIgnored) {
    start<CountingState>();
    auto* current = game->_state.get();
    PxG::switchState(nullptr);
    frame(17);
    EXPECT_EQ(game->_state.get(), current);
    // The draw shows that the frame ran normally after the null request.
    EXPECT_EQ(state<CountingState>()->draws, 1);
}

TEST_F(PxGameTest, ResetGameRecreatesTheInitialStateAtTheNextSteps) {
    start<CountingState>();
    auto* original = state<CountingState>();
    PxG::timeScale = 3;
    PxG::resetGame();
    frame(17);
    EXPECT_DOUBLE_EQ(PxG::timeScale, 1);
    auto* fresh = state<CountingState>();
    ASSERT_NE(fresh, nullptr);
    // Comparing addresses is sound because the reset builds the new state before the old one is
    // destroyed, so the two exist side by side.
    EXPECT_NE(fresh, original);
    EXPECT_EQ(fresh->creates, 1);
    // The flag is raised for a game start only; left up, a later switch would dispatch the
    // game-start signals again.
    EXPECT_FALSE(game->_gameJustStarted);
}

TEST_F(PxGameTest, SubStateOpenedDuringUpdateIsCreatedAndUpdatedInTheSameStep) {
    start<CountingState>();
    auto* parent = state<CountingState>();
    auto sub = rt::make<CountingSubState>();
    int opened = 0, closed = 0;
    sub->openCallback = [&] { ++opened; };
    sub->closeCallback = [&] { ++closed; };
    // The hook removes itself, so the sub-state is opened once although the parent is updated
    // again later in the test.
    parent->onUpdate = [&](CountingState* self) {
        self->onUpdate = nullptr;
        self->openSubState(sub);
    };
    frame(17);
    // The sub-state's update is the last note of the frame: the parent updates, its hook opens the
    // sub-state, and that is then created and updated before the step ends.
    EXPECT_EQ(journal().back(), "sub update");
    EXPECT_EQ(sub->creates, 1);
    EXPECT_EQ(sub->updates, 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(sub->get__parentState().get(), parent);

    // Not persistentUpdate: the parent stops updating; persistentDraw: it is
    // still drawn below the sub-state.
    frame(17);
    EXPECT_EQ(parent->updates, 1);
    EXPECT_EQ(sub->updates, 2);
    // Both frames drew the parent, though it was updated in the first one only.
    EXPECT_EQ(parent->draws, 2);
    EXPECT_EQ(sub->draws, 2);

    // Kept alive when closed, reopened without a second create.
    parent->destroySubStates = false;
    sub->close();
    frame(17);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(parent->subState.get(), nullptr);
    EXPECT_TRUE(sub->exists);
    parent->openSubState(sub);
    frame(17);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(sub->creates, 1);
}

TEST_F(PxGameTest, OpeningOverAnOpenSubStateClosesTheOldOneFirst) {
    start<CountingState>();
    auto* parent = state<CountingState>();
    auto a = rt::make<CountingSubState>();
    auto b = rt::make<CountingSubState>();
    // The listeners write into one list, since separate counters could not show that the closing
    // comes before the opening.
    std::vector<std::string> order;
    parent->get_subStateClosed()->add(rt::Callback<void(PxState*)>([&](PxState* s) {
                                          // "closed ?" makes the comparison fail if any sub-state
                                          // other than the first is closed.
                                          order.push_back(s == a.get() ? "closed a" : "closed ?");
                                      }).function());
    parent->get_subStateOpened()->add(rt::Callback<void(PxState*)>([&](PxState* s) {
                                          order.push_back(s == a.get() ? "opened a" : "opened b");
                                      }).function());
    parent->openSubState(a);
    frame(17);
    parent->openSubState(b);
    frame(17);
    EXPECT_EQ(order, (std::vector<std::string>{"opened a", "closed a", "opened b"}));
    EXPECT_FALSE(a->exists); // destroySubStates
    EXPECT_EQ(parent->subState.get(), b.get());
}

TEST_F(PxGameTest, LostFocusWithAutoPauseStopsTheLoopWithoutCatchUp) {
    start<CountingState>();
    auto* s = state<CountingState>();
    // At 10 draws a second the cap is 199 ms: time kept over the pause would
    // show as a burst of steps.
    PxG::set_drawFramerate(10);
    // 16.67 carried from the start + 17 = 33.67 holds two steps of 16.67 and leaves 0.33; the cap
    // of 199 does not interfere.
    frame(17);
    ASSERT_EQ(s->updates, 2);

    stage->setActive(false);
    EXPECT_TRUE(game->_lostFocus);
    EXPECT_EQ(stage->frameRate(), 10);
    // These 20 frames of 100 ms make two seconds in which the game neither updates nor draws.
    for (int i = 0; i < 20; ++i) frame(100);
    EXPECT_EQ(s->updates, 2);
    EXPECT_EQ(s->draws, 1);

    stage->setActive(true);
    EXPECT_EQ(stage->frameRate(), 10);
    double carried = game->_accumulator;
    frame(17); // only this frame's 17 ms count, not the two seconds away
    EXPECT_EQ(game->_elapsedMS, 17);
    // The expected count is worked out from what the accumulator holds on return plus this one
    // frame. Time kept over the pause would fill the cap instead, 199 / 16.67 or 11 steps, which
    // the limit of 2 below catches.
    int expectedSteps = static_cast<int>((carried + 17) / game->_stepMS);
    EXPECT_EQ(s->updates, 2 + expectedSteps);
    EXPECT_LE(expectedSteps, 2);
    EXPECT_EQ(s->draws, 2);
}

TEST_F(PxGameTest, LostFocusWithoutAutoPauseKeepsRunning) {
    start<CountingState>();
    auto* s = state<CountingState>();
    PxG::autoPause = false;
    stage->setActive(false);
    // Without autoPause the loss of focus leaves the frame rate alone, and the next frame runs its
    // step as usual.
    EXPECT_EQ(stage->frameRate(), 60);
    frame(17);
    EXPECT_EQ(s->updates, 1);
}

TEST_F(PxGameTest, InactiveOrInvisibleStateSkipsUpdateOrDraw) {
    start<CountingState>();
    auto* s = state<CountingState>();
    // active controls the update and visible the draw, each without touching the other, so exactly
    // one of the two counters moves in each frame.
    s->active = false;
    frame(17);
    EXPECT_EQ(s->updates, 0);
    EXPECT_EQ(s->draws, 1);
    s->active = true;
    s->visible = false;
    frame(17);
    EXPECT_EQ(s->updates, 1);
    EXPECT_EQ(s->draws, 1);
}

TEST_F(PxGameTest, InitOrdersInputsAndPlugins) {
    start<CountingState>();
    std::vector<std::string> inputs;
    for (const auto& m : PxG::inputs->list) inputs.push_back(m->getClass().simpleName());
    EXPECT_EQ(inputs, (std::vector<std::string>{"PxKeyboard", "PxMouse", "PxTouchManager", "PxGamepadManager"}));
    std::vector<std::string> plugins;
    for (const auto& p : PxG::plugins->list->items) plugins.push_back(p->getClass().simpleName());
    EXPECT_EQ(plugins, (std::vector<std::string>{"PxTimerManager", "PxTweenManager", "PxMouseEventManager"}));
    // The class name alone would not be enough: a timer made without a manager goes to
    // globalManager, so that very instance must be the one in the plugin list.
    EXPECT_EQ(PxG::plugins->list->items[0].get(), PxTimer::globalManager.get());
    // A lower child index is drawn further down, so index 0 for the camera and 1 for the container
    // keep the cursor layer above the picture.
    EXPECT_EQ(game->getChildAt(0), PxG::camera->flashSprite.get()) << "cameras lie below the input container";
    EXPECT_EQ(game->getChildAt(1), game->_inputContainer.get());
    EXPECT_NE(game->soundTray.get(), nullptr);
    EXPECT_TRUE(PxG::renderTile);
}

TEST_F(PxGameTest, ResizeReachesTheStateAndTheSignal) {
    start<CountingState>();
    auto* s = state<CountingState>();
    std::pair<int, int> signalled, stateAtSignal;
    PxG::signals->gameResized->add(rt::Callback<void(int, int)>([&](int w, int h) {
                                       signalled = {w, h};
                                       // The state's size is copied at the moment of the signal;
                                       // looking at it after resize() could not show who heard
                                       // first.
                                       stateAtSignal = s->resized;
                                   }).function());
    // Delivered without a frame: both the hook and the signal have run when resize() returns.
    stage->resize(800, 600);
    EXPECT_EQ(signalled, std::make_pair(800, 600));
    EXPECT_EQ(stateAtSignal, std::make_pair(800, 600)); // the state hears first
}

} // namespace gametest
