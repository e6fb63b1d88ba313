// The engine splash: shown once by a game that does not skip it, its timed
// steps, its fade and the settings it gives back.
#include "../game/GameHarness.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/system/PxSplash.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Matrix.h"
#include "platform/text/TextField.h"
#include "tests/pixie/system/LogoSamples.h"

namespace {

using namespace gametest;

class SplashFirst : public PxState {
    PX_CLASS(SplashFirst, PxState)
public:
    void create() override { note("first created"); }
};
using First = SplashFirst;

class Splash : public GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        PxSplash::muted = true;
        PxSplash::nextState = nullptr;
    }
    void TearDown() override {
        GameHarness::TearDown();
        PxSplash::muted = false;
        PxSplash::nextState = nullptr;
        PxG::fixedTimestep = true;
        PxG::autoPause = true;
    }
    // A game that shows the splash before First.
    void startWithSplash(uint32_t bgColor = 0xFF000000u) {
        game = rt::make<PxGame>(1280, 720, &firstClass(), 60, 60, false);
        game->getTimer = [this]() { return now; };
        PxG::cameras->reset();
        PxG::cameras->set_bgColor(bgColor);
        stage->addChild(game);
    }
    // What happened, without the cache clearing of each switch.
    static std::vector<std::string> events() {
        std::vector<std::string> seen;
        for (const std::string& e : journal())
            if (e != "clearCache") seen.push_back(e);
        return seen;
    }
    static const rt::ClassInfo& firstClass() { return SplashFirst::staticClass(); }
    PxSplash* splash() const { return dynamic_cast<PxSplash*>(game->_state.get()); }
};

TEST_F(Splash, ShownOnceBeforeTheFirstStateAndSettingsRestored) {
    PxG::fixedTimestep = true;
    PxG::autoPause = true;
    listen(PxG::signals->postGameStart, "game started");
    startWithSplash(0xFF123456u);
    ASSERT_NE(splash(), nullptr);
    EXPECT_EQ(PxSplash::nextState, &firstClass());
    EXPECT_TRUE(game->_skipSplash);
    EXPECT_EQ(splash()->_cachedBgColor, 0xFF123456u);
    EXPECT_EQ(PxG::cameras->get_bgColor(), 0xFF000000u);
    EXPECT_FALSE(PxG::fixedTimestep);
    EXPECT_FALSE(PxG::autoPause);
    EXPECT_FALSE(PxG::keys->enabled);
    EXPECT_EQ(splash()->_text->text(), "Vantorhelm");
    EXPECT_EQ(splash()->_sprite->parent(), stage.get());

    // The shapes come at 0.041, 0.184, 0.334, 0.495 and 0.636 s, the name in
    // the latest one's colour.
    struct Step {
        int atMs;
        int parts;
        uint32_t color;
    };
    int clock = 0;
    for (const Step& s : {Step{30, 0, 0xFFFFFF}, Step{50, 1, 0x00B922}, Step{190, 2, 0xFFC132},
                          Step{340, 3, 0xF5274E}, Step{500, 4, 0x3641FF}, Step{640, 5, 0x04CDFB}}) {
        // Short frames: a variable step is capped at a tenth of a second.
        for (; clock < s.atMs; clock += 10) frame(10);
        ASSERT_NE(splash(), nullptr);
        EXPECT_EQ(splash()->_curPart, s.parts) << s.atMs;
        EXPECT_EQ(splash()->_text->defaultTextFormat().color.value_or(0), s.color) << s.atMs;
    }
    // Fading out over three seconds, still in light blue.
    for (int i = 0; i < 30; ++i) frame(50);
    ASSERT_NE(splash(), nullptr);
    EXPECT_GT(splash()->_sprite->alpha(), 0);
    EXPECT_LT(splash()->_sprite->alpha(), 1);
    EXPECT_EQ(splash()->_text->defaultTextFormat().color.value_or(0), 0x04CDFBu);
    EXPECT_TRUE(events().empty());

    platform::DisplayObject* sprite = splash()->_sprite.get();
    for (int i = 0; i < 100 && splash(); i += 1) frame(50);
    ASSERT_NE(dynamic_cast<First*>(game->_state.get()), nullptr);
    EXPECT_EQ(events(), (std::vector<std::string>{"first created", "game started"}));
    EXPECT_EQ(PxG::cameras->get_bgColor(), 0xFF123456u);
    EXPECT_TRUE(PxG::fixedTimestep);
    EXPECT_TRUE(PxG::autoPause);
    EXPECT_TRUE(PxG::keys->enabled);
    EXPECT_EQ(stage->getChildIndex(sprite), -1);

    // A later reset goes straight to the first state.
    journal().clear();
    game->resetGame();
    frame(16);
    EXPECT_NE(dynamic_cast<First*>(game->_state.get()), nullptr);
    EXPECT_EQ(events(), (std::vector<std::string>{"first created"}));
}

TEST_F(Splash, ItsShapesMakeTheLogoCentredOnTheSprite) {
    startWithSplash();
    for (int clock = 0; clock < 640; clock += 10) frame(10);
    ASSERT_NE(splash(), nullptr);
    ASSERT_EQ(splash()->_curPart, 5);
    auto pixels = rt::make<platform::BitmapData>(100, 100, true, 0);
    const platform::Matrix toCorner(1, 0, 0, 1, 50, 50);
    pixels->draw(*splash()->_sprite, &toCorner);
    logotest::expectLogoSamples(*pixels);
}

TEST_F(Splash, EndedEarlyItStillGivesTheSettingsBack) {
    // A reset in the middle of the splash ends it before its fade: the
    // keyboard, the step and pause settings and the stage come back all the same.
    PxG::fixedTimestep = true;
    PxG::autoPause = true;
    startWithSplash(0xFF123456u);
    for (int i = 0; i < 30; ++i) frame(10);
    ASSERT_NE(splash(), nullptr);
    const int onStage = stage->numChildren();
    game->resetGame();
    frame(16);
    ASSERT_NE(dynamic_cast<First*>(game->_state.get()), nullptr);
    EXPECT_TRUE(PxG::keys->enabled);
    EXPECT_TRUE(PxG::fixedTimestep);
    EXPECT_TRUE(PxG::autoPause);
    EXPECT_EQ(PxG::cameras->get_bgColor(), 0xFF123456u);
    EXPECT_EQ(stage->numChildren(), onStage - 2);
}

TEST_F(Splash, ResizeRecentresTheLogoAndTheName) {
    startWithSplash();
    ASSERT_NE(splash(), nullptr);
    splash()->onResize(1000, 800);
    EXPECT_EQ(splash()->_sprite->x(), 500);
    EXPECT_EQ(splash()->_sprite->y(), 400 - 20);
    EXPECT_EQ(splash()->_text->x(), 0);
    EXPECT_EQ(splash()->_text->y(), 400 - 20 + 80);
    EXPECT_EQ(splash()->_text->width(), 1000);
}

TEST_F(Splash, SkippedWhenAsked) {
    start<First>();
    EXPECT_NE(state<First>(), nullptr);
    EXPECT_EQ(PxSplash::nextState, nullptr);
}

PX_REGISTER(SplashFirst, "test.system.SplashFirst") {}

} // namespace
