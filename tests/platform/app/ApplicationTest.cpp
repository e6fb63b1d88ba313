#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/Window.h"
#include "platform/display/Event.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Cursor.h"
#include "platform/system/Multitouch.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using platform::Application;
using platform::Event;
using platform::KeyboardEvent;
using platform::MouseEvent;

// A small offscreen window on a manual clock: frames run without waiting.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override { open(); }
    // A fresh application on `withClock` (a fresh manual clock by default),
    // its window open and quiet.
    void open(std::shared_ptr<platform::ManualClock> withClock = std::make_shared<platform::ManualClock>()) {
        app.reset();
        clock = std::move(withClock);
        platform::setClock(clock);
        app = std::make_unique<Application>();
        app->windowAttributes.width = 64;
        app->windowAttributes.height = 48;
        app->createWindow();
        // What the window system said about the new window is not under test.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        app.reset();
        platform::setClock(nullptr);
    }
    platform::Stage& stage() { return *app->stage(); }

    void push(const SDL_Event& e) {
        SDL_Event copy = e;
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
    }
    void pushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, Uint16 mod, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = app->window()->id();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        push(e);
    }
    void pushWindowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = app->window()->id();
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        push(e);
    }

    std::shared_ptr<platform::ManualClock> clock;
    std::unique_ptr<Application> app;
};

TEST_F(AppTest, FrameRateChangesTheNumberOfFramesPerSimulatedSecond) {
    int frames = 0;
    stage().addEventListener(Event::ENTER_FRAME, [&](Event&) { ++frames; });
    EXPECT_EQ(stage().frameRate(), 60);

    app->runFor(10000);
    EXPECT_NEAR(frames, 600, 1);
    EXPECT_EQ(platform::getTimer(), 10000);

    frames = 0;
    stage().setFrameRate(10);  // as the engine does when focus is lost
    app->runFor(10000);
    EXPECT_NEAR(frames, 100, 1);

    frames = 0;
    stage().setFrameRate(240);
    app->runFor(1000);
    EXPECT_NEAR(frames, 240, 1);
    EXPECT_EQ(platform::getTimer(), 21000);
}

// Due times come from the start, so rounding of the interval never adds or
// drops a frame from one second to the next.
TEST_F(AppTest, EverySecondRunsExactlyTheFrameRate) {
    for (int rate : {60, 144, 240}) {
        open();
        int frames = 0;
        stage().setFrameRate(rate);
        stage().addEventListener(Event::ENTER_FRAME, [&](Event&) { ++frames; });
        for (int second = 0; second < 2; ++second) {
            frames = 0;
            app->runFor(1000);
            EXPECT_EQ(frames, rate) << rate << " a second, second " << second;
        }
    }
}

TEST_F(AppTest, FrameRateSetDuringAFrameAppliesToTheNextOne) {
    std::vector<int> times;
    stage().addEventListener(Event::ENTER_FRAME, [&](Event&) {
        times.push_back(platform::getTimer());
        if (times.size() == 2) stage().setFrameRate(10);
    });
    app->runFor(350);
    // 0 and 16 at 60 a second, then every 100 ms.
    EXPECT_EQ(times, (std::vector<int>{0, 16, 116, 216, 316}));
}

TEST_F(AppTest, KeysArriveAsEngineCodesAndHeldKeysRepeat) {
    std::vector<std::tuple<std::string, int, int, bool, bool>> got;
    auto record = [&](Event& e) {
        auto& k = static_cast<KeyboardEvent&>(e);
        got.emplace_back(k.type, k.keyCode, k.charCode, k.repeat, k.ctrlKey);
    };
    stage().addEventListener(KeyboardEvent::KEY_DOWN, record);
    stage().addEventListener(KeyboardEvent::KEY_UP, record);

    pushKey(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
    pushKey(SDL_KEYDOWN, SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL);
    pushKey(SDL_KEYDOWN, SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL, true);  // held: auto-repeat
    pushKey(SDL_KEYUP, SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL);
    pushKey(SDL_KEYDOWN, SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM);
    pushKey(SDL_KEYUP, SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_NONE);
    // Nothing arrives before the loop runs: events reach the stage between frames.
    EXPECT_TRUE(got.empty());
    app->stepFrame();

    using T = std::tuple<std::string, int, int, bool, bool>;
    EXPECT_EQ(got, (std::vector<T>{T{"keyDown", 17, 0, false, true}, T{"keyDown", 83, 's', false, true},
                                   T{"keyDown", 83, 's', true, true}, T{"keyUp", 83, 's', false, true},
                                   T{"keyDown", 100, '4', false, false}, T{"keyUp", 17, 0, false, false}}));
}

// A manual clock on which keys go down while the loop waits: each press
// is pushed to SDL once the wait passes its time, as a real key would be.
class PressingClock : public platform::ManualClock {
public:
    void waitUntil(double t) override {
        ++waits;
        while (next < presses.size() && presses[next].first <= t) {
            SDL_Event copy = presses[next++].second;
            SDL_PushEvent(&copy);
        }
        ManualClock::waitUntil(t);
    }
    std::vector<std::pair<double, SDL_Event>> presses;
    size_t next = 0;
    int waits = 0;
};

// Between frames the loop looks for events every millisecond at most and
// hands each one over at once, stamped when it was taken: at 60 and at 10
// frames a second alike, a key is heard within a millisecond of going down,
// in the order pressed, and before the next frame is due.
TEST_F(AppTest, KeysBetweenFramesAreHeardWithinAMillisecondAndStamped) {
    for (double rate : {60.0, 10.0}) {
        auto pressing = std::make_shared<PressingClock>();
        open(pressing);
        stage().setFrameRate(int(rate));

        const std::vector<double> at = {3.25, 3.5, 40.7, 71.05, 99.999};
        for (size_t i = 0; i < at.size(); ++i) {
            SDL_Event e{};
            e.type = i % 2 ? SDL_KEYUP : SDL_KEYDOWN;
            e.key.windowID = app->window()->id();
            e.key.keysym.sym = SDLK_a + SDL_Keycode(i);
            e.key.keysym.scancode = SDL_Scancode(SDL_SCANCODE_A + int(i));
            pressing->presses.emplace_back(at[i], e);
        }
        struct Heard {
            int keyCode;
            double stamp, heardAt;
            int64_t frame;
        };
        std::vector<Heard> heard;
        auto record = [&](Event& e) {
            auto& k = static_cast<KeyboardEvent&>(e);
            heard.push_back({k.keyCode, k.timeStamp, pressing->now(), app->frameCount()});
        };
        stage().addEventListener(KeyboardEvent::KEY_DOWN, record);
        stage().addEventListener(KeyboardEvent::KEY_UP, record);
        app->runFor(120);

        ASSERT_EQ(heard.size(), at.size()) << rate;
        for (size_t i = 0; i < at.size(); ++i) {
            SCOPED_TRACE(std::to_string(rate) + " fps, press " + std::to_string(i));
            EXPECT_EQ(heard[i].keyCode, 65 + int(i)); // in order
            EXPECT_GE(heard[i].stamp, at[i]);
            EXPECT_LE(heard[i].stamp - at[i], 1.0 + 1e-9);
            EXPECT_EQ(heard[i].heardAt, heard[i].stamp); // handed over as it was taken
            // Frames start every 1000/rate ms from 0: the press is heard in
            // the gap it fell in, not at the next frame.
            EXPECT_EQ(heard[i].frame, int64_t(at[i] / (1000.0 / rate)) + 1);
        }
    }
}

// A manual clock whose waits between frames last, in real time, until
// something wakes them (or a few seconds pass, which ends the loop).
class WakeableClock : public platform::ManualClock {
public:
    bool waitUntilWoken(double t, platform::Wakeup& wakeup) override {
        ++waitsBegun;
        const bool woken = real->waitUntilWoken(real->now() + 5000, wakeup);
        (woken ? wakes : timeouts)++;
        if (!woken && app) app->quit();
        waitUntil(t);
        return woken;
    }
    std::shared_ptr<platform::Clock> real = platform::makeSystemClock();
    Application* app = nullptr;
    std::atomic<int> waitsBegun{0};
    int wakes = 0, timeouts = 0;
};

// A key queued by another thread ends the loop's wait between frames at
// once; one queued on the loop's own thread is taken at its next look and
// wakes nothing.
TEST_F(AppTest, AKeyFromAnotherThreadEndsTheWaitBetweenFrames) {
    auto wakeable = std::make_shared<WakeableClock>();
    open(wakeable);
    wakeable->app = app.get();

    std::vector<int> heard;
    stage().addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) {
        heard.push_back(static_cast<KeyboardEvent&>(e).keyCode);
        if (heard.size() == 2) app->quit();
    });
    pushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_NONE);
    std::thread other([&] {
        // Once the loop waits (a little later, so a wait the first key
        // wrongly ended is over by then).
        while (wakeable->waitsBegun == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_b;
        e.key.keysym.scancode = SDL_SCANCODE_B;
        SDL_PushEvent(&e);
    });
    app->runFor(1000);
    other.join();

    EXPECT_EQ(heard, (std::vector<int>{65, 66}));
    EXPECT_EQ(wakeable->wakes, 1);
    EXPECT_EQ(wakeable->timeouts, 0);
}

// The real clock's wait between frames ends when another thread says so,
// whether that comes before the wait or during it, and otherwise lasts to
// its deadline. The deadlines are far off, so only a lost wakeup fails.
TEST(SystemClockWait, AWakeupEndsItFromAnyThreadAndNothingElseDoes) {
    auto clock = platform::makeSystemClock();
    platform::Wakeup wakeup;
    const double farOff = 60000;

    wakeup.notify();
    double start = clock->now();
    EXPECT_TRUE(clock->waitUntilWoken(start + farOff, wakeup));
    EXPECT_LT(clock->now() - start, farOff / 2) << "a notify before the wait";

    start = clock->now();
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        wakeup.notify();
    });
    EXPECT_TRUE(clock->waitUntilWoken(start + farOff, wakeup));
    other.join();
    EXPECT_LT(clock->now() - start, farOff / 2) << "a notify during the wait";

    // Both notices were used up: this wait runs to its end.
    const double until = clock->now() + 3;
    EXPECT_FALSE(clock->waitUntilWoken(until, wakeup));
    EXPECT_GE(clock->now(), until);
}

// An event made in code carries the clock's time when it was made.
TEST_F(AppTest, EventsMadeInCodeAreStampedWhenMade) {
    clock->advance(12.5);
    KeyboardEvent made(KeyboardEvent::KEY_DOWN, 65);
    EXPECT_EQ(made.timeStamp, 12.5);
}

TEST_F(AppTest, MouseTextFocusAndResizeReachTheStage) {
    std::vector<std::string> seen;
    for (const char* type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK, MouseEvent::MOUSE_MOVE,
                             MouseEvent::RIGHT_MOUSE_DOWN, MouseEvent::MIDDLE_MOUSE_UP, MouseEvent::MOUSE_WHEEL})
        stage().addEventListener(type, [&](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            seen.push_back(m.type + "@" + std::to_string(int(m.stageX)) + "," + std::to_string(int(m.stageY)) +
                           (m.delta ? " d" + std::to_string(m.delta) : ""));
        });
    stage().addEventListener(platform::TextEvent::TEXT_INPUT,
                             [&](Event& e) { seen.push_back("text " + static_cast<platform::TextEvent&>(e).text); });
    for (const char* type : {Event::ACTIVATE, Event::DEACTIVATE, Event::RESIZE})
        stage().addEventListener(type, [&](Event& e) {
            seen.push_back(e.type + (e.type == Event::RESIZE ? " " + std::to_string(stage().stageWidth()) + "x" +
                                                                   std::to_string(stage().stageHeight())
                                                             : ""));
        });

    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = app->window()->id();
    e.motion.x = 10, e.motion.y = 20;
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = app->window()->id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 11, e.button.y = 21, e.button.clicks = 1;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_MIDDLE;
    push(e);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = app->window()->id();
    e.wheel.y = -2;
    push(e);
    e = {};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = app->window()->id();
    std::strcpy(e.text.text, "é");
    push(e);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 100, 80);
    app->stepFrame();

    EXPECT_EQ(seen, (std::vector<std::string>{"mouseMove@10,20", "mouseDown@11,21", "mouseUp@11,21", "click@11,21",
                                              "rightMouseDown@11,21", "middleMouseUp@11,21", "mouseWheel@11,21 d-2",
                                              "text é", "deactivate", "activate", "resize 100x80"}));
    EXPECT_FALSE(app->quitting());
}

// The window's pointer reaches the object under it first, then the stage.
TEST_F(AppTest, APressReachesTheObjectUnderThePointerOnItsWayToTheStage) {
    auto panel = rt::make<platform::Sprite>();
    panel->graphics().beginFill(0x808080);
    panel->graphics().drawRect(0, 0, 50, 50);
    panel->setX(100);
    stage().addChild(panel);
    std::vector<std::string> seen;
    for (platform::DisplayObject* o : {static_cast<platform::DisplayObject*>(panel.get()),
                                       static_cast<platform::DisplayObject*>(&stage())})
        for (const char* type : {MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_DOWN})
            o->addEventListener(type, [&seen, o, this](Event& e) {
                seen.push_back(e.type + (o == &stage() ? "@stage" : "@panel") +
                               (e.target == &stage() ? " from stage" : " from panel"));
            });

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = app->window()->id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 120, e.button.y = 10, e.button.clicks = 1;
    push(e);
    e.button.x = 10;
    push(e);
    app->stepFrame();

    EXPECT_EQ(seen, (std::vector<std::string>{"mouseOver@panel from panel", "mouseOver@stage from panel",
                                              "mouseDown@panel from panel", "mouseDown@stage from panel",
                                              "mouseDown@stage from stage"}));
}

// Fingers become stage touch events in stage pixels, each with the lowest
// point id free while it is down.
TEST_F(AppTest, FingersArriveAsTouchEventsWithSmallReusedIds) {
    std::vector<std::string> seen;
    for (const char* type :
         {platform::TouchEvent::TOUCH_BEGIN, platform::TouchEvent::TOUCH_MOVE, platform::TouchEvent::TOUCH_END})
        stage().addEventListener(type, [&](Event& e) {
            auto& t = static_cast<platform::TouchEvent&>(e);
            seen.push_back(t.type + " " + std::to_string(t.touchPointID) + "@" + std::to_string(int(t.stageX)) + "," +
                           std::to_string(int(t.stageY)) + " p" + std::to_string(int(t.pressure * 10)) +
                           (t.isPrimaryTouchPoint ? " primary" : ""));
        });
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y, float pressure = 0.5f) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        e.tfinger.pressure = pressure;
        e.tfinger.windowID = app->window()->id();
        push(e);
    };
    finger(SDL_FINGERDOWN, 900, 0.5f, 0.25f);  // 64 x 48 window
    finger(SDL_FINGERDOWN, 901, 0.25f, 0.5f, 1);
    finger(SDL_FINGERMOTION, 900, 0.75f, 0.25f);
    finger(SDL_FINGERUP, 900, 0.75f, 0.25f);
    finger(SDL_FINGERMOTION, 900, 0.1f, 0.1f);  // no longer down: ignored
    finger(SDL_FINGERUP, 555, 0.1f, 0.1f);      // never down: ignored
    finger(SDL_FINGERDOWN, 902, 0, 0);          // takes the freed id 0
    app->stepFrame();
    EXPECT_EQ(seen, (std::vector<std::string>{"touchBegin 0@32,12 p5 primary", "touchBegin 1@16,24 p10",
                                              "touchMove 0@48,12 p5 primary", "touchEnd 0@48,12 p5 primary",
                                              "touchBegin 0@0,0 p5"}));

    // With touch input switched off the fingers reach the stage no more.
    seen.clear();
    platform::setMultitouchInputMode(platform::multitouch::NONE);
    finger(SDL_FINGERUP, 902, 0, 0);
    app->stepFrame();
    platform::setMultitouchInputMode(platform::multitouch::TOUCH_POINT);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(platform::multitouchInputMode(), "touchPoint");
    platform::setMultitouchInputMode("sideways");
    EXPECT_EQ(platform::multitouchInputMode(), "touchPoint");
}

TEST_F(AppTest, ClosingTheWindowEndsTheLoopWithZeroAndRunsTheExitEvent) {
    std::vector<std::string> order;
    int frames = 0;
    stage().addEventListener(Event::ENTER_FRAME, [&](Event&) {
        if (++frames == 5) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = app->window()->id();
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            SDL_PushEvent(&e);
        }
    });
    app->addExitListener([&](int code) {
        order.push_back("first " + std::to_string(code));
        // Added while the list runs: still runs.
        app->addExitListener([&](int) { order.push_back("late"); });
    });
    int removed = app->addExitListener([&](int) { order.push_back("removed"); });
    app->addExitListener([&](int code) { order.push_back("second " + std::to_string(code)); });
    app->removeExitListener(removed);

    EXPECT_EQ(app->exec(), 0);
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(order, (std::vector<std::string>{"first 0", "second 0", "late"}));
    // The exit event runs once.
    EXPECT_EQ(app->exec(), 0);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(AppTest, QuitCodeAndFrameLimit) {
    app->quitAfterFrames = 3;
    EXPECT_EQ(app->exec(), 0);
    EXPECT_EQ(app->frameCount(), 3);
    EXPECT_EQ(Application::current(), app.get());
}

TEST_F(AppTest, FullscreenFollowsTheStageDisplayState) {
    stage().setDisplayState("fullScreen");
    EXPECT_TRUE(app->window()->fullscreen());
    EXPECT_NE(stage().displayState(), "normal");
    stage().setDisplayState("normal");
    EXPECT_FALSE(app->window()->fullscreen());
    EXPECT_EQ(stage().displayState(), "normal");
    EXPECT_EQ(app->window()->contextType(), "opengl");
}

TEST_F(AppTest, EachFrameRendersTheStageIntoTheWindow) {
    auto square = rt::make<platform::Sprite>();
    square->graphics().beginFill(0xFF0000);
    square->graphics().drawRect(0, 0, 16, 16);
    square->graphics().endFill();
    stage().addChild(square);
    int frames = 0;
    stage().addEventListener(Event::ENTER_FRAME, [&](Event&) {
        ++frames;
        square->setX(square->x() + 8);  // drawn where enterFrame left it
    });
    app->stepFrame();
    ASSERT_EQ(frames, 1);
    platform::Renderer* renderer = app->window()->renderer();
    ASSERT_NE(renderer, nullptr);
    // Top row first, RGBA.
    std::vector<uint8_t> inside = renderer->readPixels(12, 4, 1, 1);
    std::vector<uint8_t> left = renderer->readPixels(4, 4, 1, 1);
    std::vector<uint8_t> below = renderer->readPixels(12, 30, 1, 1);
    EXPECT_EQ(inside, (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(left, (std::vector<uint8_t>{0, 0, 0, 255}));  // black background
    EXPECT_EQ(below, (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST_F(AppTest, ResizingTheWindowResizesTheStage) {
    int resizes = 0;
    stage().addEventListener(Event::RESIZE, [&](Event&) { ++resizes; });
    app->window()->resize(200, 100);
    app->stepFrame();
    EXPECT_EQ(app->window()->width(), 200);
    EXPECT_EQ(stage().stageWidth(), 200);
    EXPECT_EQ(stage().stageHeight(), 100);
    EXPECT_EQ(resizes, 1);
}

TEST_F(AppTest, ClipboardAndStorageFolder) {
    EXPECT_TRUE(platform::setClipboardText("copied ✓"));
    EXPECT_EQ(platform::getClipboardText(), "copied ✓");
    app->meta["company"] = "Dorn";
    app->meta["file"] = "Orbelune";
    ::setenv("XDG_DATA_HOME", "/tmp/tamblo-xdg", 1);
    EXPECT_EQ(app->storageFolder(), "/tmp/tamblo-xdg/Dorn/Orbelune/");
    ::unsetenv("XDG_DATA_HOME");
}

TEST(AppWindow, OpensAt1280x720ByDefault) {
    Application app;
    platform::Window& w = app.createWindow();
    EXPECT_EQ(w.width(), 1280);
    EXPECT_EQ(w.height(), 720);
    EXPECT_EQ(app.stage()->stageWidth(), 1280);
    EXPECT_EQ(app.stage()->stageHeight(), 720);
    EXPECT_EQ(app.stage()->frameRate(), 60);
    EXPECT_FALSE(w.fullscreen());
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);  // vsync off
    EXPECT_TRUE(SDL_GetWindowFlags(w.sdlWindow()) & SDL_WINDOW_RESIZABLE);
    EXPECT_EQ(app.stage()->color & 0xFFFFFF, 0u);
}

} // namespace

// The recording front end hides and shows the system cursor through this.
TEST_F(AppTest, SystemCursorCanBeHiddenAndShown) {
    platform::setSystemCursorVisible(false);
    EXPECT_FALSE(platform::isSystemCursorVisible());
    platform::setSystemCursorVisible(true);
    EXPECT_TRUE(platform::isSystemCursorVisible());
}
