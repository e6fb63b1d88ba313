// The loading screen: its layout, its progress, its minimum display time
// and the hand-over to the game through the start-up host.
#include "pixie/PxG.h"
#include "pixie/system/PxAssets.h"
#include "pixie/system/PxPreloader.h"
#include "pixie/system/PxVersion.h"
#include "platform/app/Clock.h"
#include "platform/app/Preloader.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"
#include "tests/pixie/system/LogoSamples.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the loading screen by hand: time moves only when a test moves the manual clock, and
// frames run only when it asks for one. Each test calls show first, since screen and host do not
// exist before that. The fixture keeps its own reference to the screen, so its fields can still be
// read after it has ended.
class LoadingScreen : public ::testing::Test {
protected:
    void SetUp() override {
        PxG::staticInit();
        platform::setClock(clock);
        stage = rt::make<platform::Stage>(1280, 720);
    }
    void TearDown() override {
        // The host goes first because it was given the stage by reference and its callback points
        // back at this fixture. The clock is reset last, so later tests do not run on this one.
        host.reset();
        stage->removeChildren();
        platform::setClock(nullptr);
    }
    // Shows the screen as the start-up does; onComplete notes the hand-over.
    void show(double minDisplayTime) {
        // The minimum is in seconds, while the clock counts milliseconds: show(2) holds until
        // 2000.
        screen = rt::make<PxPreloader>(minDisplayTime);
        host = std::make_unique<platform::PreloaderHost>(*stage, screen);
        host->onComplete = [this] { ++started; };
    }
    void frameAt(double ms) {
        // The clock must move before the frame runs, or the screen would still see the previous
        // time.
        clock->waitUntil(ms);
        stage->enterFrame();
    }
    std::string version() const { return PxG::VERSION->toString(); }

    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    rt::Ref<platform::Stage> stage;
    rt::Ref<PxPreloader> screen;
    std::unique_ptr<platform::PreloaderHost> host;
    // A count, not a flag, so that a second hand-over would show.
    int started = 0;
};

TEST_F(LoadingScreen, LayoutOnA1280By720Stage) {
    show(0);
    EXPECT_EQ(screen->_width, 640);
    EXPECT_EQ(screen->_height, 360);
    EXPECT_EQ(screen->_buffer->scaleX(), 2);
    // The bar starts 4 pixels in and is 632 wide at full length, which leaves 4 on the right of
    // the 640. The logo's scale of 1.8 makes its 100-pixel square 180, centred at (230, 90).
    EXPECT_EQ(screen->_bmpBar->x(), 4);
    EXPECT_EQ(screen->_bmpBar->y(), 349);
    EXPECT_EQ(screen->_text->y(), 338);
    EXPECT_DOUBLE_EQ(screen->_logo->scaleX(), 1.8);
    EXPECT_DOUBLE_EQ(screen->_logo->x(), (640 - 180) / 2.0);
    EXPECT_DOUBLE_EQ(screen->_logo->y(), (360 - 180) / 2.0);
    EXPECT_EQ(screen->_logoGlow->blendMode(), platform::BlendMode::SCREEN);
    EXPECT_EQ(stage->scaleMode, "noScale");
}

TEST_F(LoadingScreen, MinimumDisplayTimeHoldsTheGameBack) {
    show(2);
    frameAt(250);  // still loading: nothing known yet
    EXPECT_EQ(screen->_text->text(), version() + " 0%");
    clock->waitUntil(500);
    host->update(4, 4);
    host->start();  // loading complete at 0.5 s
    EXPECT_TRUE(screen->_loaded);
    EXPECT_EQ(started, 0);
    frameAt(1000);
    // Loading is already done, so the percent now follows the clock: 1000 of 2000 ms is 50%.
    EXPECT_EQ(screen->_text->text(), version() + " 50%");
    EXPECT_DOUBLE_EQ(screen->_bmpBar->scaleX(), 0.5 * 632);
    frameAt(1999);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(screen->parent(), stage.get());
    frameAt(2000);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(screen->_destroyed);
    EXPECT_FALSE(screen->_buffer);
    EXPECT_EQ(screen->parent(), nullptr);
    frameAt(3000);
    EXPECT_EQ(started, 1);
}

TEST_F(LoadingScreen, WithoutAMinimumTheFirstFrameAfterLoadingEndsIt) {
    show(0);
    // Even with no minimum, start does not hand over by itself; that waits for the next frame.
    host->start();
    EXPECT_EQ(started, 0);
    rt::Ref<platform::TextField> text = screen->_text;  // the screen lets it go when it ends
    frameAt(16);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(text->text(), version() + " 100%");
}

TEST_F(LoadingScreen, LogoAlphasFollowThePercent) {
    show(0);
    struct Case {
        double percent, glow, logo, buffer;
    };
    // 0.3: the glow's formula goes below zero and is kept as it is.
    for (const Case& c : {Case{0.05, 0, 0, 1}, Case{0.17, 0, 0, 1}, Case{0.3, (0.3 - 0.45) / 0.45, 1, 1},
                          Case{0.6, (0.6 - 0.45) / 0.45, 1, 1}, Case{0.85, 1 - (0.85 - 0.8) / 0.1, 0, 1},
                          Case{0.95, 1 - (0.85 - 0.8) / 0.1, 0, 1 - (0.95 - 0.9) / 0.1}}) {
        SCOPED_TRACE(c.percent);
        // The cases share one screen and must run in this order. At 0.95 only the buffer fades, so
        // the glow keeps the 0.5 that 0.85 gave it.
        screen->update(c.percent);
        EXPECT_NEAR(screen->_logoGlow->alpha(), c.glow, 1e-9);
        EXPECT_NEAR(screen->_logo->alpha(), c.logo, 1e-9);
        EXPECT_NEAR(screen->_buffer->alpha(), c.buffer, 1e-9);
    }
    // Between 0.7 and 0.8 nothing changes.
    screen->update(0.6);
    // The loop left the logo at 0, so 0.6 first brings it back to 1 and the glow to a third; 0.75
    // must keep both.
    screen->update(0.75);
    EXPECT_NEAR(screen->_logoGlow->alpha(), (0.6 - 0.45) / 0.45, 1e-9);
    EXPECT_EQ(screen->_logo->alpha(), 1);
}

TEST(EngineLogo, FiveColouredShapesOnAHundredSquare) {
    auto sprite = rt::make<platform::Sprite>();
    PxAssets::drawLogo(sprite->graphics());
    // Starts fully transparent, so the sample in the gap between shapes reads 0.
    auto pixels = rt::make<platform::BitmapData>(100, 100, true, 0);
    pixels->draw(*sprite);
    logotest::expectLogoSamples(*pixels);
}

} // namespace
