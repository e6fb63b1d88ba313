// A message box holds the program's clock: the loop that it stopped goes on
// afterwards as if no time had passed, with no burst of frames to catch up
// and no frames lost at the end of a stretch.
#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "runtime/EntryGuard.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::shared_ptr<platform::ManualClock> g_clock;

// The box stays up for five seconds of the hand-moved clock.
void openForFiveSeconds(const std::string&, const std::string&) { g_clock->advance(5000); }

class HeldClock : public ::testing::Test {
protected:
    void SetUp() override {
        g_clock = std::make_shared<platform::ManualClock>();
        platform::setClock(g_clock);
        rt::setMessageBoxHandler(&openForFiveSeconds);
    }
    void TearDown() override {
        app.reset();
        rt::setMessageBoxHandler(nullptr);
        platform::setClock(nullptr);
        g_clock = nullptr;
    }
    std::unique_ptr<platform::Application> app;
};

TEST_F(HeldClock, HoldsStandStillNestAndAreForgottenWithTheClock) {
    g_clock->advance(100);
    platform::holdClock();
    g_clock->advance(40);
    platform::holdClock();
    g_clock->advance(60);
    platform::releaseClock();
    EXPECT_EQ(platform::clock().now(), 100) << "an inner release lets nothing go";
    g_clock->advance(30);
    platform::releaseClock();
    EXPECT_EQ(platform::clock().now(), 100);
    g_clock->advance(25);
    EXPECT_EQ(platform::clock().now(), 125);
    EXPECT_EQ(platform::getTimer(), 125);
    // A release with nothing held changes nothing.
    platform::releaseClock();
    EXPECT_EQ(platform::clock().now(), 125);

    // Waits are in the program's time.
    platform::clock().waitUntil(200);
    EXPECT_EQ(platform::clock().now(), 200);
    EXPECT_EQ(g_clock->now(), 330);

    // A clock put in starts with nothing held.
    auto fresh = std::make_shared<platform::ManualClock>();
    fresh->advance(7);
    platform::setClock(fresh);
    EXPECT_EQ(platform::clock().now(), 7);
}

TEST_F(HeldClock, TheFrameLoopDoesNotCountTheTimeABoxWasOpen) {
    app = std::make_unique<platform::Application>();
    app->windowAttributes.width = 64;
    app->windowAttributes.height = 48;
    app->createWindow();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    std::vector<int> times;
    app->stage()->addEventListener(platform::Event::ENTER_FRAME, [&](platform::Event&) {
        times.push_back(platform::getTimer());
        if (times.size() == 10) rt::showMessageBox("Error on .LUA script!", "broken.lua:1: unexpected symbol");
    });
    app->runFor(1000);

    // A second's worth of frames, paced on through the box.
    EXPECT_EQ(times.size(), 60u);
    EXPECT_EQ(platform::getTimer(), 1000);
    ASSERT_GE(times.size(), 12u);
    EXPECT_EQ(times[9], 150);
    EXPECT_EQ(times[10], 166);
    EXPECT_EQ(times[11], 183);
    EXPECT_EQ(g_clock->now(), 6000);
}

} // namespace
