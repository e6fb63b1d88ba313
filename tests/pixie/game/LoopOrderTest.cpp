// The order of what a state switch, a sub-state change and a focus change
// touch, seen from an input manager, the signals and the state's hooks.
#include "GameHarness.h"

#include "pixie/PxSubState.h"
#include "pixie/input/IPxInputManager.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/util/PxTimer.h"
#include "platform/assets/AssetLibrary.h"
#include "runtime/Trace.h"

#include <climits>
#include <stdexcept>

using gametest::journal;
using gametest::note;

namespace {

class JournalInput : public rt::Object, public IPxInputManager {
    PX_CLASS(JournalInput, rt::Object)
public:
    void destroy() override { note("input destroy"); }
    void reset() override { note("input reset"); }
    void update() override {}
    void onFocus() override { note("input onFocus"); }
    void onFocusLost() override { note("input onFocusLost"); }
};

// The constructor notes itself, so a state built anew can be told from one that is reused. The
// label is read only when create or destroy runs, so a test may set it after construction.
class JournalState : public PxState {
    PX_CLASS(JournalState, PxState)
public:
    JournalState() { note("construct"); }
    std::string label = "first";
    void create() override { note("create " + label); }
    void destroy() override {
        note("destroy " + label);
        PxState::destroy();
    }
    void onFocus() override { note("state onFocus"); }
    void onFocusLost() override { note("state onFocusLost"); }
};

class JournalSubState : public PxSubState {
    PX_CLASS(JournalSubState, PxSubState)
public:
    void create() override { note("sub create"); }
};

// Notes the cache reset of a game reset as well as the clearing of a switch.
class ResetJournalBitmapFrontEnd : public BitmapFrontEnd {
public:
    // None of these overrides calls its base, so the journal shows when the game calls them while
    // no cache work is done.
    void reset() override { note("bitmap reset"); }
    void clearCache() override { note("clearCache"); }
    void onAssetsReload() override { note("onAssetsReload"); }
};

} // namespace

PX_REGISTER(JournalInput, "test.game.JournalInput") {}
PX_REGISTER(JournalState, "test.game.JournalState") {}
PX_REGISTER(JournalSubState, "test.game.JournalSubState") {}

namespace gametest {

class LoopOrderTest : public GameHarness {};

TEST_F(LoopOrderTest, SwitchResetsCamerasAndInputsBeforeThePreSwitchSignal) {
    start<JournalState>();
    PxG::inputs->add(rt::make<JournalInput>());
    // Kept as an address to compare with and not dereferenced later, since the switch puts another
    // camera in its place.
    auto* cameraBefore = PxG::camera.get();
    PxCamera* cameraAtSignal = nullptr;
    PxG::signals->preStateSwitch->add(rt::Callback<void()>([&] {
                                          cameraAtSignal = PxG::camera.get();
                                          note("preStateSwitch");
                                      }).function());
    listen(PxG::signals->postStateSwitch, "postStateSwitch");

    auto next = rt::make<JournalState>();
    next->label = "second";
    PxG::switchState(next);
    // Drops the notes of the first state's creation and of the second one's constructor, so that
    // the comparison below covers the switch alone.
    journal().clear();
    // The game starts with one step of 16.67 ms in its accumulator. 17 more make 33.67, which is
    // capped at 32.33, so this frame runs exactly one step and with it one switch.
    frame(17);
    EXPECT_EQ(journal(), (std::vector<std::string>{"input reset", "preStateSwitch", "destroy first", "clearCache",
                                                   "create second", "postStateSwitch"}));
    // The new default camera is in place before anyone hears of the switch.
    EXPECT_NE(cameraAtSignal, cameraBefore);
    EXPECT_EQ(cameraAtSignal, PxG::camera.get());

    // Without the reset flag the inputs keep their state across a switch.
    PxG::inputs->resetOnStateSwitch = false;
    // The replacement keeps the default label; only the count of input resets matters in this
    // part.
    PxG::switchState(rt::make<JournalState>());
    journal().clear();
    frame(17);
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "input reset"), 0);
}

TEST_F(LoopOrderTest, GameResetRunsInTheNextStepAndItsSwitchStartsTheGameAgain) {
    // Takes the place of the harness's recorder, which notes clearCache but not reset.
    PxG::bitmap = rt::make<ResetJournalBitmapFrontEnd>();
    start<JournalState>();
    PxG::inputs->add(rt::make<JournalInput>());
    // The signals are fetched by field name through reflection, so one string serves both as the
    // field to look up and as the journal entry.
    for (const char* name : {"preGameReset", "postGameReset", "preGameStart", "postGameStart", "postStateSwitch"})
        listen(rt::Ref<PxSignal0>(dynamic_cast<PxSignal0*>(rt::getField(PxG::signals.get(), name).asObject())), name);
    // Any value other than 1 will do; it makes the return to 1 after the reset visible.
    PxG::timeScale = 2;

    PxG::resetGame();
    // Cleared after the request, so the "construct" expected below proves that the new state is
    // built inside the step and not by resetGame() itself.
    journal().clear();
    frame(17);
    // The inputs are reset twice, once by the game reset and once by the switch that follows it.
    // "destroy first" is the old state and "create first" the new one: both carry the default
    // label. The new state is constructed before the old one is destroyed.
    EXPECT_EQ(journal(), (std::vector<std::string>{// the reset, at the start of the step
                                                   "preGameReset", "construct", "bitmap reset", "input reset",
                                                   "postGameReset",
                                                   // the switch, in the same step
                                                   "input reset", "destroy first", "clearCache", "preGameStart",
                                                   "create first", "postGameStart", "postStateSwitch"}));
    EXPECT_EQ(PxG::timeScale, 1);
    // The request flag has to be down again, or the following step would reset the game once more.
    EXPECT_FALSE(game->_resetGame);

    // No reset pending: the next steps do nothing of the kind.
    journal().clear();
    frame(17);
    EXPECT_TRUE(journal().empty());
}

TEST_F(LoopOrderTest, OpeningASubStateResetsInputsOnlyOverANonPersistentParent) {
    struct Case {
        bool persistentUpdate;
        std::vector<std::string> expected;
    };
    // With persistentUpdate the parent goes on updating beneath the sub-state and keeps its input;
    // without it the sub-state begins with cleared input.
    const Case cases[] = {
        {false, {"input reset", "sub create"}},
        {true, {"sub create"}},
    };
    for (const Case& c : cases) {
        start<JournalState>();
        PxG::inputs->add(rt::make<JournalInput>());
        auto* parent = game->_state.get();
        parent->persistentUpdate = c.persistentUpdate;
        parent->openSubState(rt::make<JournalSubState>());
        // The journal is emptied after openSubState(), so "sub create" must come from the next
        // frame and not from the request.
        journal().clear();
        frame(17);
        EXPECT_EQ(journal(), c.expected) << c.persistentUpdate;
        // Closing does not reset the inputs.
        journal().clear();
        parent->closeSubState();
        frame(17);
        EXPECT_EQ(std::count(journal().begin(), journal().end(), "input reset"), 0) << c.persistentUpdate;
        // Gives each case a new game and new front ends. TearDown must come first, as it still
        // needs the old stage and game; the last SetUp leaves a fresh stage and no game, which the
        // fixture's own TearDown can handle.
        TearDown();
        SetUp();
    }
}

TEST_F(LoopOrderTest, FocusSignalComesBeforeTheStateHookAndInputsFollowOnlyWithAutoPause) {
    start<JournalState>();
    PxG::inputs->add(rt::make<JournalInput>());
    listen(PxG::signals->focusLost, "focusLost");
    listen(PxG::signals->focusGained, "focusGained");

    journal().clear();
    // No frame is run between the two calls: the signal and the hooks are reached directly from
    // the change of the stage's active state.
    stage->setActive(false);
    stage->setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"focusLost", "state onFocusLost", "input onFocusLost",
                                                   "focusGained", "state onFocus", "input onFocus"}));

    // With autoPause off the game goes on running in the background, so the frame rate stays at 60
    // and the inputs are not told of either change.
    PxG::autoPause = false;
    journal().clear();
    stage->setActive(false);
    EXPECT_EQ(stage->frameRate(), 60);
    stage->setActive(true);
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"focusLost", "state onFocusLost", "focusGained", "state onFocus"}));
}

TEST_F(LoopOrderTest, ChildrenGoBelowTheCursorLayerWhateverTheModifier) {
    start<JournalState>();
    // Children: the camera's root, the input container, the sound tray.
    ASSERT_EQ(game->numChildren(), 3);
    ASSERT_EQ(game->getChildIndex(game->_inputContainer.get()), 1);
    struct Case {
        int modifier;
        int index;
    };
    // The expected index is the input container's index 1 plus the modifier, held between 0 and
    // the child count 3. So 1 + 9 = 10 becomes 3, 1 - 5 = -4 becomes 0, and 1 + INT_MAX wraps to
    // INT_MIN and becomes 0 as well.
    const Case cases[] = {
        {0, 1},       // just below the cursor layer
        {1, 2},       // above it
        {9, 3},       // never past the top
        {-5, 0},      // never below the bottom
        {INT_MAX, 0}, // the sum wraps in 32 bits, as script integers do
        {INT_MIN, 0},
    };
    for (const Case& c : cases) {
        auto child = rt::make<platform::Sprite>();
        EXPECT_EQ(PxG::addChildBelowMouse(child, c.modifier), child.get());
        EXPECT_EQ(game->getChildIndex(child.get()), c.index) << c.modifier;
        // Removing the child brings the game back to three children with the input container at 1,
        // which the next case counts on.
        EXPECT_EQ(PxG::removeChild(child), child.get());
        EXPECT_EQ(game->getChildIndex(child.get()), -1);
    }
    // The same through the class registry.
    auto child = rt::make<platform::Sprite>();
    rt::Dynamic args[] = {rt::Dynamic(child)};
    // The modifier is left out of the arguments; the index 1 checked next shows that it then
    // counts as 0.
    EXPECT_EQ(rt::callMethod(rt::Dynamic::fromClass(&PxG::staticClass()), "addChildBelowMouse", args).asObject(), child.get());
    EXPECT_EQ(game->getChildIndex(child.get()), 1);
    EXPECT_EQ(rt::getStatic(PxG::staticClass(), "stage").asObject(), stage.get());
}

TEST_F(LoopOrderTest, TheBitmapCacheHearsOfAssetLibraryChangesWhileTheGameLives) {
    PxG::bitmap = rt::make<ResetJournalBitmapFrontEnd>();
    start<JournalState>();
    journal().clear();
    platform::Manifest manifest;
    manifest.name = "loop-order-test";
    // Registering and unregistering each cause one reload note, hence the two equal entries
    // expected.
    platform::assets::registerLibrary("loop-order-test", std::make_shared<platform::AssetLibrary>(manifest, "./"));
    platform::assets::unregisterLibrary("loop-order-test");
    EXPECT_EQ(journal(), (std::vector<std::string>{"onAssetsReload", "onAssetsReload"}));

    // A game that is gone leaves no listener behind.
    stage->removeChildren();
    // The state is destroyed while the game still holds it, and then both references to the game
    // are dropped. TearDown later skips its own destroy because game is null.
    game->_state->destroy();
    game = nullptr;
    PxG::game = nullptr;
    journal().clear();
    // The recording front end is still in PxG::bitmap, so a listener that outlived the game would
    // show up in the journal.
    platform::assets::registerLibrary("loop-order-test", std::make_shared<platform::AssetLibrary>(manifest, "./"));
    platform::assets::unregisterLibrary("loop-order-test");
    EXPECT_TRUE(journal().empty());
}

TEST(LogFrontEndLifetime, AFrontEndThatGoesWhileRedirectingPutsTheTraceOutputBack) {
    testing::internal::CaptureStdout();
    {
        // The front end lives only in this block and is still redirecting when it ends; "shown"
        // can reach the captured output only if its end undoes the redirection.
        auto log = rt::make<LogFrontEnd>();
        log->set_redirectTraces(true);
        PX_TRACE("hidden");
    }
    PX_TRACE("shown");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("hidden"), std::string::npos);
    EXPECT_NE(out.find("shown"), std::string::npos);
}

TEST(TimerManagerErrors, ACallbackThatThrowsLeavesTheManagerUsable) {
    auto manager = rt::make<PxTimerManager>();
    auto failing = rt::make<PxTimer>(manager.get());
    auto later = rt::make<PxTimer>(manager.get());
    failing->start(0.5, [](PxTimer*) { throw std::runtime_error("boom"); });
    int called = 0;
    later->start(1.0, [&](PxTimer*) { ++called; });
    // The first 0.5 s complete the failing timer, whose exception passes through update() to the
    // caller. The other timer is halfway at that point.
    EXPECT_THROW(manager->update(0.5), std::runtime_error);
    // The second timer reaches 0.5 + 0.5 = 1.0 only if the update that threw was counted for it
    // too. The failing timer must not fire again, or this call would throw.
    manager->update(0.5);
    EXPECT_EQ(called, 1);
    manager->destroy();
}

} // namespace gametest
