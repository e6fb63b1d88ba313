/*
 * Checks the engine's global side: the defaults and sizes held by PxG, the debug, recorder, input
 * and plugin front ends, opening URLs and resetting the state. Tests that need a running game call
 * start with SilentState and advance it with frame(17); the others work on the statics alone or
 * build the game directly. Many calls go by name through the runtime's reflection, which tests the
 * registration along with the behaviour. PxG, the trace switch, the cursor and the URL spawner are
 * shared by the whole process, so a change made in one test can outlast it.
 */
#include "GameHarness.h"

#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/math/PxRect.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/system/frontEnds/BitmapLogFrontEnd.h"
#include "pixie/system/frontEnds/ConsoleFrontEnd.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/PluginFrontEnd.h"
#include "pixie/system/frontEnds/VCRFrontEnd.h"
#include "pixie/system/frontEnds/WatchFrontEnd.h"
#include "pixie/util/PxTimer.h"
#include "platform/system/Cursor.h"
#include "platform/system/Url.h"
#include "runtime/Trace.h"

namespace {

// Overrides nothing, so a game can run without the state adding effects of its own. Its distinct
// type lets the reset test recognise a new instance.
class SilentState : public PxState {
    PX_CLASS(SilentState, PxState)
};

// Plugins are told apart by their simple class name, so this type exists to supply a name the list
// does not yet hold.
class OtherPlugin : public PxBasic {
    PX_CLASS(OtherPlugin, PxBasic)
};

} // namespace

PX_REGISTER(SilentState, "test.game.SilentState") {}
PX_REGISTER(OtherPlugin, "test.game.OtherPlugin") {}

namespace gametest {

class FrontEndsTest : public GameHarness {};

TEST_F(FrontEndsTest, StaticDefaultsBeforeAnyGame) {
    PxG::staticInit();
    EXPECT_EQ(PxG::timeScale, 1);
    EXPECT_EQ(PxG::maxElapsed, 0.1);
    EXPECT_EQ(PxG::worldDivisions, 6);
    EXPECT_TRUE(PxG::autoPause);
    EXPECT_TRUE(PxG::fixedTimestep);
    EXPECT_FALSE(PxG::get_onMobile());
    // Reading by name fails both when a front end was not created and when it is not registered as
    // a static.
    for (const char* name : {"log", "watch", "console", "bitmapLog", "debugger", "inputs", "signals", "cameras"})
        EXPECT_FALSE(rt::getStatic(PxG::staticClass(), name).isNull()) << name;
}

TEST_F(FrontEndsTest, EngineCoreClassesAreRegisteredUnderTheirNames) {
    const char* names[] = {"pixie.PxG", "pixie.PxGame", "pixie.PxState", "pixie.PxSubState", "pixie.util.PxTimer",
                           "pixie.util.PxTimerManager", "pixie.system.frontEnds.LogFrontEnd",
                           "pixie.system.frontEnds.DebuggerFrontEnd", "pixie.system.frontEnds.VCRFrontEnd",
                           "pixie.system.frontEnds.WatchFrontEnd", "pixie.system.frontEnds.ConsoleFrontEnd",
                           "pixie.system.frontEnds.BitmapLogFrontEnd", "pixie.system.frontEnds.InputFrontEnd",
                           "pixie.system.frontEnds.PluginFrontEnd", "pixie.system.frontEnds.SignalFrontEnd"};
    for (const char* name : names) {
        const rt::ClassInfo* cls = rt::findClass(name);
        ASSERT_NE(cls, nullptr) << name;
        // Each member must be found again at its own address, which fails if two members share a
        // name. The loop variable has to stay a reference, because a copy would have another
        // address.
        for (const rt::MemberInfo& m : cls->ownMembers()) EXPECT_EQ(cls->find(m.name), &m) << name << "." << m.name;
    }
    EXPECT_TRUE(rt::findClass("pixie.PxSubState")->isSubclassOf(*rt::findClass("pixie.PxState")));
}

TEST_F(FrontEndsTest, InitTakesAbsoluteSizes) {
    // The constructor alone sets the sizes and makes itself PxG::game; no frame has to run first.
    game = rt::make<PxGame>(-800, 600, nullptr, 60, 60, true);
    EXPECT_EQ(PxG::width, 800);
    EXPECT_EQ(PxG::initialWidth, 800);
    EXPECT_EQ(PxG::height, 600);
    EXPECT_EQ(PxG::game.get(), game.get());
}

TEST_F(FrontEndsTest, ResetSetsTheWorldBoundsAroundTheGame) {
    start<SilentState>();
    // Values that reset must overwrite; otherwise leftovers could pass the checks. The expected
    // bounds add 10 on every side: 1280 + 20 = 1300 and 720 + 20 = 740.
    PxG::worldBounds->set(0, 0, 0, 0);
    PxG::worldDivisions = 2;
    PxG::reset();
    EXPECT_EQ(PxG::worldBounds->x, -10);
    EXPECT_EQ(PxG::worldBounds->y, -10);
    EXPECT_EQ(PxG::worldBounds->width, 1300);
    EXPECT_EQ(PxG::worldBounds->height, 740);
    EXPECT_EQ(PxG::worldDivisions, 6);
}

TEST_F(FrontEndsTest, DebugFrontEndsAcceptEveryCallByNameAndStaySilent) {
    start<SilentState>();
    testing::internal::CaptureStdout();
    rt::Dynamic one[] = {rt::Dynamic("x")};
    for (const char* m : {"add", "warn", "error", "notice"}) rt::callMethod(PxG::log.get(), m, one);
    rt::callMethod(PxG::log.get(), "advanced", one);
    rt::callMethod(PxG::log.get(), "clear");
    rt::Dynamic two[] = {rt::Dynamic("a"), rt::Dynamic(1)};
    rt::callMethod(PxG::watch.get(), "add", two);
    rt::callMethod(PxG::watch.get(), "addQuick", two);
    rt::callMethod(PxG::watch.get(), "removeMouse");
    rt::callMethod(PxG::console.get(), "registerFunction", two);
    rt::callMethod(PxG::console.get(), "registerClass", one);
    rt::callMethod(PxG::bitmapLog.get(), "add", one);
    rt::callMethod(PxG::bitmapLog.get(), "viewCache");
    EXPECT_TRUE(rt::callMethod(PxG::debugger.get(), "addButton", two).isNull());
    rt::callMethod(PxG::debugger.get(), "track", one);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    EXPECT_EQ(PxG::debugger->precision, 3);
    EXPECT_EQ(PxG::debugger->toggleKeys->length(), 3);
    // Written by name and then read from the field, which shows that both reach the same value.
    EXPECT_TRUE(rt::setProperty(PxG::debugger.get(), "drawDebug", rt::Dynamic(true)));
    EXPECT_TRUE(PxG::debugger->drawDebug);
}

TEST_F(FrontEndsTest, RedirectedTracesAreDroppedUntilSwitchedBack) {
    testing::internal::CaptureStdout();
    PxG::log->set_redirectTraces(true);
    PX_TRACE("hidden");
    // Switching back also restores ordinary tracing for the tests that follow.
    PxG::log->set_redirectTraces(false);
    PX_TRACE("shown");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("hidden"), std::string::npos);
    EXPECT_NE(out.find("shown"), std::string::npos);
}

TEST_F(FrontEndsTest, RecordingPauseSwapsTheCursorOnceAndHoldsTheLoop) {
    start<SilentState>();
    platform::setSystemCursorVisible(false); // as the engine's cursor keeps it
    PxG::vcr->resume();                      // not paused: nothing
    EXPECT_FALSE(platform::isSystemCursorVisible());
    PxG::vcr->pause();
    EXPECT_TRUE(platform::isSystemCursorVisible());
    // Hidden by hand so that a second pause showing the cursor again would be noticed.
    platform::setSystemCursorVisible(false);
    PxG::vcr->pause(); // already paused: the cursor is left alone
    EXPECT_FALSE(platform::isSystemCursorVisible());

    // Paused: no step, no draw, unless a single step is asked for.
    int steps = 0;
    PxG::signals->preUpdate->add(rt::Callback<void()>([&] { ++steps; }).function());
    frame(17);
    EXPECT_EQ(steps, 0);
    // The request is good for one frame: the step it allows also clears it, and the recorder stays
    // paused.
    PxG::vcr->stepRequested = true;
    frame(17);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(PxG::vcr->stepRequested);

    platform::setSystemCursorVisible(true);
    PxG::mouse->useSystemCursor = true; // the platform cursor shows anyway
    PxG::vcr->resume();
    EXPECT_TRUE(platform::isSystemCursorVisible());
    EXPECT_FALSE(PxG::vcr->paused);
    PxG::mouse->useSystemCursor = false;
    PxG::vcr->pause();
    PxG::vcr->resume(); // hidden again behind the engine's cursor
    EXPECT_FALSE(platform::isSystemCursorVisible());
}

TEST_F(FrontEndsTest, InputsRefuseASecondManagerOfTheSameName) {
    start<SilentState>();
    auto second = rt::make<PxKeyboard>();
    // A refused manager is still returned, so the return value does not tell whether it was added;
    // the list size does.
    EXPECT_EQ(PxG::inputs->add(second).get(), second.get());
    EXPECT_EQ(PxG::inputs->list.size(), 4u);
    EXPECT_EQ(PxG::inputs->list[0].get(), PxG::keys.get());

    // Replacing the mouse destroys the old one.
    auto oldMouse = PxG::mouse;
    auto newMouse = rt::make<PxMouse>();
    EXPECT_EQ(PxG::set_mouse(newMouse), newMouse.get());
    EXPECT_EQ(oldMouse->_leftButton, nullptr); // destroyed
    EXPECT_EQ(PxG::inputs->list[1].get(), newMouse.get());
    // A replacement that fails leaves the mouse as it was.
    PxG::inputs->list[1] = rt::make<PxKeyboard>();
    EXPECT_EQ(PxG::set_mouse(rt::make<PxMouse>()), newMouse.get());
}

TEST_F(FrontEndsTest, PluginsAddGetAndRemove) {
    start<SilentState>();
    auto& plugins = *PxG::plugins;
    auto extra = rt::make<OtherPlugin>();
    plugins.add(extra.get());
    plugins.add(rt::make<OtherPlugin>().get()); // same simple name: refused
    EXPECT_EQ(plugins.list->length(), 4);
    EXPECT_EQ(plugins.get(&PxTimerManager::staticClass()), PxTimer::globalManager.get());
    // Every plugin is a PxBasic, so a base class yields the first match in the list, here the
    // timer manager at index 0.
    EXPECT_EQ(plugins.get(&PxBasic::staticClass()), PxTimer::globalManager.get());

    // Present twice (pushed directly): only the later one goes.
    plugins.list->push(PxTimer::globalManager);
    plugins.remove(PxTimer::globalManager.get());
    EXPECT_EQ(plugins.list->length(), 4);
    EXPECT_EQ(plugins.list->at(0), PxTimer::globalManager.get());

    EXPECT_TRUE(plugins.removeType(&OtherPlugin::staticClass()));
    EXPECT_FALSE(plugins.removeType(nullptr));
    EXPECT_EQ(plugins.list->length(), 3);
}

TEST_F(FrontEndsTest, OpenUrlAddsTheSchemeAndGoesThroughTheOpener) {
    std::vector<std::vector<std::string>> spawned;
    // Stands in for starting a process: it records the argument list and reports success, so no
    // browser opens.
    platform::setSpawner([&](const std::vector<std::string>& argv) {
        spawned.push_back(argv);
        return true;
    });
    PxG::openURL("example.com/page");
    PxG::openURL("https://example.com");
    PxG::openURL("HTTPS://example.com"); // the scheme test is case-sensitive
    // The spawner refers to the local vector, so it is removed before the assertion, which leaves
    // the test at once when it fails.
    platform::setSpawner(nullptr);
    ASSERT_EQ(spawned.size(), 3u);
    EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", "http://example.com/page"}));
    EXPECT_EQ(spawned[1], (std::vector<std::string>{"xdg-open", "https://example.com"}));
    EXPECT_EQ(spawned[2], (std::vector<std::string>{"xdg-open", "http://HTTPS://example.com"}));
}

TEST_F(FrontEndsTest, ResetStateSwitchesToAFreshInstanceOfTheSameClass) {
    start<SilentState>();
    PxState* before = game->_state.get();
    // The switch is checked only after a frame has run. The raw pointer does not keep the old
    // state alive, so it serves only for comparing addresses.
    PxG::resetState();
    frame(17);
    EXPECT_NE(game->_state.get(), before);
    EXPECT_NE(dynamic_cast<SilentState*>(game->_state.get()), nullptr);
}

} // namespace gametest
