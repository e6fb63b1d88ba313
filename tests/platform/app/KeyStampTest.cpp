// Key events are stamped with the time the window system gave them where it
// gives one (the X server's key time, which SDL hands over as a
// window-manager event just before the key event), mapped onto the game
// clock; otherwise with the time the loop took them. The events are made
// here and pushed through SDL's queue, on a manual clock.
#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/Window.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

// Last: the X headers it brings define names (None, Bool...) that others use.
#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

class KeyStamp : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<platform::ManualClock>();
        platform::setClock(clock);
        app = std::make_unique<platform::Application>();
        app->windowAttributes.width = 64;
        app->windowAttributes.height = 48;
        app->createWindow();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        app->stage()->addEventListener(platform::KeyboardEvent::KEY_DOWN, [this](platform::Event& e) {
            stamps.push_back(e.timeStamp);
        });
        app->stage()->addEventListener(platform::KeyboardEvent::KEY_UP, [this](platform::Event& e) {
            stamps.push_back(e.timeStamp);
        });
    }
    void TearDown() override {
        app.reset();
        platform::setClock(nullptr);
    }

    // The X server's report of a key, as SDL passes it on. The message must
    // outlive the queue, which holds only a pointer to it.
    void pushServerKey(bool press, unsigned long serverMs) {
        SDL_SysWMmsg& msg = messages.emplace_back();
        SDL_VERSION(&msg.version);
        msg.subsystem = SDL_SYSWM_X11;
        msg.msg.x11.event.type = press ? KeyPress : KeyRelease;
        msg.msg.x11.event.xkey.time = serverMs;
        SDL_Event e{};
        e.type = SDL_SYSWMEVENT;
        e.syswm.msg = &msg;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void pushKey(bool press) {
        SDL_Event e{};
        e.type = press ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = app->window()->id();
        e.key.state = press ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDLK_a;
        e.key.keysym.scancode = SDL_SCANCODE_A;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // The loop takes what is queued at `at` on the game clock.
    double takenAt(double at) {
        clock->waitUntil(at);
        stamps.clear();
        app->stepFrame();
        return stamps.empty() ? -1 : stamps.back();
    }

    std::shared_ptr<platform::ManualClock> clock;
    std::unique_ptr<platform::Application> app;
    std::deque<SDL_SysWMmsg> messages;
    std::vector<double> stamps;
};

TEST_F(KeyStamp, KeysKeepTheServersTimeOnTheGameClock) {
    // The server's clock, 300 ms short of its wrap at 2^32 ms: the keys
    // below cross it. (Far from any server time another test taught.)
    auto server = [](unsigned long ms) { return (4'294'967'000ul + ms) & 0xffffffffu; };
    // The mapping rises by 20 parts per million of its age.
    constexpr double kDrift = 0.01;
    // Taken at once: the mapping is learnt, the stamp is the time taken.
    pushServerKey(true, server(0));
    pushKey(true);
    EXPECT_EQ(takenAt(1000), 1000);
    pushServerKey(false, server(40));
    pushKey(false);
    EXPECT_NEAR(takenAt(1040), 1040, kDrift);

    // Taken 30 ms late (the loop was busy with a frame): stamped when made.
    pushServerKey(true, server(100));
    pushKey(true);
    EXPECT_NEAR(takenAt(1130), 1100, kDrift);
    // A quicker delivery than any before teaches a better mapping; a stamp
    // is never later than when the key was taken.
    pushServerKey(false, server(200));
    pushKey(false);
    EXPECT_EQ(takenAt(1199), 1199);
    // Past the server's wrap.
    pushServerKey(true, server(400));
    pushKey(true);
    EXPECT_NEAR(takenAt(1420), 1399, kDrift);
}

TEST_F(KeyStamp, KeysWithoutTheirServerTimeAreStampedWhenTaken) {
    const unsigned long base = 3'500'000'000ul;
    pushServerKey(true, base);
    pushKey(true);
    EXPECT_EQ(takenAt(2000), 2000);

    struct Case {
        const char* what;
        bool serverPress;  // what the window-manager event before it says
        bool withServer;
        bool keyPress;
        bool between;      // another event comes in between
    };
    const Case cases[] = {
        {"no server event", false, false, true, false},
        {"the server's release before a press", false, true, true, false},
        {"the server's press before a release", true, true, false, false},
        {"another event between", true, true, true, true},
    };
    double at = 2100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.withServer) pushServerKey(c.serverPress, base + static_cast<unsigned long>(at - 2000) - 50);
        if (c.between) {
            SDL_Event other{};
            other.type = SDL_USEREVENT;
            ASSERT_EQ(SDL_PushEvent(&other), 1);
        }
        pushKey(c.keyPress);
        EXPECT_EQ(takenAt(at), at);
        at += 100;
    }
}

} // namespace
#endif
