// The root object's game set-up, the frame-rate and memory counter and the
// settings record.
#include "pixie/game/GameHarness.h"
#include "pixie/graphics/PxGraphic.h"
#include "runtime/Reflect.h"
#include "source/ClientPrefs.h"
#include "source/DocumentClass.h"
#include "source/Main.h"
#include "source/TitleState.h"
#include "source/openfl/display/FPS.h"

#include <gtest/gtest.h>

namespace {

// Builds the real root object on a stage. It fills statics that outlive the test, which is why
// TearDown clears the counter, the persist flag and the settings one by one before the harness
// takes down the rest.
class MainSetUp : public gametest::GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        ClientPrefs::staticInit();
    }
    void TearDown() override {
        stage->removeChildren();
        if (PxG::game && PxG::game->_state) PxG::game->_state->destroy();
        Main::fpsVar = nullptr;
        PxGraphic::defaultPersist = false;
        ClientPrefs::staticInit();
        GameHarness::TearDown();
    }
    // A root object on a fresh stage of the given size.
    rt::Ref<Main> start(int width, int height) {
        // The harness's own stage is replaced, since its size is what the root object works from.
        // By the time this returns, the game has been created and its size can be read.
        stage->removeChildren();
        stage = rt::make<platform::Stage>(width, height);
        auto main = rt::make<Main>();
        stage->addChild(main);
        return main;
    }
};

TEST_F(MainSetUp, GameSizeFollowsTheStage) {
    struct Case {
        int stageWidth, stageHeight;
        double zoom;
        int gameWidth, gameHeight;
    };
    // The zoom is the smaller of width / 1280 and height / 720, and the game's size is the stage
    // divided by it, rounded up. For 1366 x 768 these are 1.0672 and 1.0667, so the width is 1366
    // / 1.0667 = 1280.6, which becomes 1281.
    for (const Case& c : {Case{1280, 720, 1, 1280, 720}, Case{1920, 1080, 1.5, 1280, 720},
                          Case{1000, 1000, 0.78125, 1280, 1280}, Case{1366, 768, 1.0666666666666667, 1281, 720}}) {
        SCOPED_TRACE(std::to_string(c.stageWidth) + "x" + std::to_string(c.stageHeight));
        rt::Ref<Main> main = start(c.stageWidth, c.stageHeight);
        EXPECT_DOUBLE_EQ(main->zoom, c.zoom);
        EXPECT_EQ(main->gameWidth, c.gameWidth);
        EXPECT_EQ(main->gameHeight, c.gameHeight);
        EXPECT_EQ(PxG::width, c.gameWidth);
        EXPECT_EQ(PxG::height, c.gameHeight);
    }
}

TEST_F(MainSetUp, EmptyStageKeepsTheDefaultSize) {
    rt::Ref<Main> main = start(0, 0);
    // A stage without a size leaves the zoom at -1, so no size is derived from it and the built-in
    // one stays.
    EXPECT_EQ(main->zoom, -1);
    EXPECT_EQ(main->gameWidth, 1280);
    EXPECT_EQ(main->gameHeight, 720);
}

TEST_F(MainSetUp, GameOnTheTitleStateThenTheCounterAbove) {
    // Emptied first, so that finding the copy later proves that this start made it.
    ClientPrefs::defaultKeys = nullptr;
    rt::Ref<Main> main = start(1280, 720);
    ASSERT_EQ(main->numChildren(), 2);
    auto* game = dynamic_cast<PxGame*>(main->getChildAt(0));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game, PxG::game.get());
    ASSERT_TRUE(game->_state);
    // Comparing class records demands exactly TitleState, where a dynamic_cast would accept a
    // derived screen too.
    EXPECT_EQ(&game->_state->getClass(), &TitleState::staticClass());
    EXPECT_EQ(PxG::updateFramerate, 60);
    EXPECT_EQ(PxG::drawFramerate, 60);
    EXPECT_EQ(main->getChildAt(1), Main::fpsVar.get());
    EXPECT_EQ(Main::fpsVar->x(), 10);
    EXPECT_EQ(Main::fpsVar->y(), 3);
    EXPECT_TRUE(Main::fpsVar->visible());
    EXPECT_TRUE(PxGraphic::defaultPersist);
    // The built-in bindings were copied before anything could change them.
    ASSERT_TRUE(ClientPrefs::defaultKeys);
    EXPECT_TRUE(ClientPrefs::defaultKeys->exists("accept"));
    // The lists inside must be different objects as well. With a shallow copy, rebinding a key
    // would change the defaults along with it.
    EXPECT_NE(ClientPrefs::defaultKeys->get("accept").asObject(), ClientPrefs::keyBinds->get("accept").asObject());
}

TEST_F(MainSetUp, DocumentClassByNamePlacesItselfInTheContainer) {
    auto container = rt::make<platform::Sprite>();
    stage->addChild(container);
    const rt::Dynamic args[] = {rt::Dynamic(container)};
    // Creation goes through the class registry by name, with the container as the one constructor
    // argument. It is already on the stage at this point.
    rt::Ref<rt::Object> made = rt::findClass("DocumentClass")->create(rt::Args(args, 1));
    auto* root = dynamic_cast<DocumentClass*>(made.get());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(container->numChildren(), 1);
    EXPECT_EQ(container->getChildAt(0), root);
    // Set up once: the game, then the counter.
    EXPECT_EQ(root->numChildren(), 2);
    EXPECT_EQ(root->getChildAt(1), Main::fpsVar.get());
}

TEST_F(MainSetUp, CounterHiddenWhenTheSettingSaysSo) {
    // Set between SetUp, which restores the default, and start, whose result is checked without
    // running a frame.
    ClientPrefs::showFPS = false;
    start(1280, 720);
    EXPECT_FALSE(Main::fpsVar->visible());
}

class Counter : public ::testing::Test {
protected:
    void SetUp() override {
        ClientPrefs::staticInit();
        fps = rt::make<FPS>(10, 3, 0xFFFFFF);
        // The memory reading is replaced by a function that returns the member below, so a test
        // can change it between two frames.
        fps->totalMemory = [this] { return memory; };
    }
    void TearDown() override { ClientPrefs::staticInit(); }
    void frames(int count, int ms) {
        // The argument is the time since the previous frame, which the counter adds up itself, so
        // no real clock is involved.
        for (int i = 0; i < count; ++i) fps->enterFrame(ms);
    }
    rt::Ref<FPS> fps;
    double memory = 120e6;
};

TEST_F(Counter, FirstFrameCountsOne) {
    EXPECT_EQ(fps->text(), "FPS: ");
    fps->enterFrame(16);
    ASSERT_EQ(fps->times->length(), 1);
    EXPECT_EQ(fps->times->items[0].asFloat(), 16);
    EXPECT_EQ(fps->currentFPS, 1);
    EXPECT_EQ(fps->text(), "FPS: 1\nMemory: 120 MB\n");
}

TEST_F(Counter, FrameRateCapAndColourRule) {
    struct Case {
        int frameMs;
        double memory;
        int shown;
        uint32_t color;
    };
    // 16 ms: 63 frames in a second, capped at 60. 34 ms: 30, half the cap,
    // red. 33 ms: 31, white. Over 3000 MB is red at any rate.
    for (const Case& c : {Case{16, 120e6, 60, 0xFFFFFFFFu}, Case{34, 120e6, 30, 0xFFFF0000u},
                          Case{33, 120e6, 31, 0xFFFFFFFFu}, Case{16, 3000.06e6, 60, 0xFFFF0000u},
                          Case{16, 3000.04e6, 60, 0xFFFFFFFFu}}) {
        SCOPED_TRACE(std::to_string(c.frameMs) + " ms");
        // Called again for a fresh counter, because frames left from the previous case would be
        // counted into this one. It does not touch memory.
        SetUp();
        memory = c.memory;
        // The text was last rebuilt when the count stopped rising.
        frames(100, c.frameMs);
        EXPECT_EQ(fps->currentFPS, c.shown);
        EXPECT_EQ(fps->textColor(), c.color);
        EXPECT_EQ(fps->text().substr(0, fps->text().find('\n')), "FPS: " + std::to_string(c.shown));
    }
}

TEST_F(Counter, MemoryInMegabytesWithOneDecimal) {
    // A megabyte is a million bytes here. 123.45 rounds up to 123.5, and a whole number is shown
    // without a decimal.
    for (const auto& [bytes, shown] : {std::pair{123.44e6, "123.4"}, std::pair{123.45e6, "123.5"},
                                       std::pair{120e6, "120"}, std::pair{0.0, "0"}}) {
        SetUp();
        memory = bytes;
        fps->enterFrame(16);
        EXPECT_EQ(fps->text(), std::string("FPS: 1\nMemory: ") + shown + " MB\n");
    }
}

TEST_F(Counter, TextChangesOnlyWhenTheCountChanges) {
    frames(100, 16);
    const std::string before = fps->text();
    memory = 999e6;
    fps->enterFrame(16);  // still 63 frames in the last second
    EXPECT_EQ(fps->text(), before);
    // With this frame 40 ms long, 61 older ones remain in the window, 62 in all. Both counts lie
    // above the cap of 60, so what shows that the text was rebuilt is the new memory figure.
    fps->enterFrame(40);  // a slow frame: 62 in the last second
    EXPECT_NE(fps->text(), before);
    EXPECT_NE(fps->text().find("999 MB"), std::string::npos);
}

TEST_F(Counter, APauseLeavesOnlyTheNewestFrame) {
    frames(30, 16);
    // The clock jumps from 480 to 5480 ms. The window now begins at 4480, so all thirty earlier
    // frames drop out in a single call.
    fps->enterFrame(5000);
    ASSERT_EQ(fps->times->length(), 1);
    EXPECT_EQ(fps->times->items[0].asFloat(), fps->currentTime);
}

TEST_F(Counter, CapFollowsTheSettingEachFrame) {
    ClientPrefs::framerate = 240;
    frames(100, 16);
    EXPECT_EQ(fps->currentFPS, 63);
    ClientPrefs::framerate = 30;
    // The count stays at 63 in this frame, yet the shown rate drops to 30: the cap is applied even
    // when the text is not rebuilt.
    fps->enterFrame(16);
    EXPECT_EQ(fps->currentFPS, 30);
}

TEST(Settings, DefaultsAndModifiersByName) {
    ClientPrefs::staticInit();
    const rt::ClassInfo* cls = rt::findClass("ClientPrefs");
    ASSERT_NE(cls, nullptr);
    auto get = [&](const char* name) { return rt::getStatic(*cls, name); };
    EXPECT_EQ(get("showFPS"), rt::Dynamic(true));
    EXPECT_EQ(get("framerate"), rt::Dynamic(60));
    EXPECT_EQ(get("timeBarType"), rt::Dynamic("Time Left"));
    EXPECT_EQ(get("pauseMusic"), rt::Dynamic("Tea Time"));
    EXPECT_EQ(get("healthBarAlpha"), rt::Dynamic(1.0));
    EXPECT_EQ(get("safeFrames"), rt::Dynamic(10.0));
    EXPECT_EQ(get("badWindow"), rt::Dynamic(135));
    EXPECT_EQ(ClientPrefs::arrowHSV->length(), 4);
    EXPECT_EQ(ClientPrefs::comboOffset->length(), 4);

    std::vector<std::string> keys;
    // The keys are compared in order, so the map has to keep the order in which they were
    // inserted.
    for (const rt::Dynamic& key : ClientPrefs::gameplaySettings->keys()) keys.push_back(key.toString());
    EXPECT_EQ(keys, (std::vector<std::string>{"scrollspeed", "scrolltype", "songspeed", "healthgain", "healthloss",
                                              "instakill", "practice", "botplay", "opponentplay"}));
    // The second argument is a fallback for missing keys only. A stored 1.0 wins over it, and so
    // does a key that is present but holds null, as botplay shows below.
    EXPECT_EQ(ClientPrefs::getGameplaySetting("songspeed", 2), rt::Dynamic(1.0));
    EXPECT_EQ(ClientPrefs::getGameplaySetting("missing", 2), rt::Dynamic(2));
    ClientPrefs::gameplaySettings->set("botplay", rt::Dynamic());
    EXPECT_TRUE(ClientPrefs::getGameplaySetting("botplay", true).isNull());

    // Written by name, as the options screens do; a new run starts over.
    EXPECT_TRUE(rt::setStatic(*cls, "cursing", false));
    EXPECT_TRUE(rt::setStatic(*cls, "violence", false));
    EXPECT_FALSE(ClientPrefs::cursing);
    ClientPrefs::staticInit();
    EXPECT_TRUE(ClientPrefs::cursing);
    EXPECT_TRUE(ClientPrefs::violence);
}

} // namespace
