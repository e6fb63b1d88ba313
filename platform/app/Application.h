#pragma once
// The application: metadata, the one window, the frame loop and the exit
// event.
//
// The loop, on the main thread: deliver every pending SDL event to the stage
// (keys, mouse, text, focus, resize, close), then, when a frame is due by
// the stage's current frame rate, "enterFrame" and a render. The rate is
// read again before every frame, so the engine can change it while running
// (10 while the window lacks focus, 60 to 240 otherwise).
//
// Between frames the loop does not sleep through to the next one: it hands
// each event over as it comes, stamped with the clock at that moment, so a
// key listener runs within about a millisecond of the press whatever the
// frame rate. An event queued from another thread ends the wait at once; the
// window system's own events are looked for every half millisecond, as SDL
// only reads them when asked on this thread.
//
// Time comes from platform::clock(); with a ManualClock, runFor() runs the
// exact frames of a stretch of simulated time without waiting.
#include "platform/app/Clock.h"
#include "platform/app/WindowAttributes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

union SDL_Event;

namespace platform {

class Stage;
class Window;

class Application {
public:
    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application being run (the last one made and not yet destroyed).
    static Application* current();

    // Metadata ("company", "file", "name", "version", ...).
    std::map<std::string, std::string> meta;
    // Filled in before createWindow; the command line may adjust it.
    WindowAttributes windowAttributes;
    bool verbose = false;

    // Applies "--window-<attribute>=<value>" and "-v" (argv[0] skipped).
    // Throws rt::Error on a malformed value.
    void parseArguments(int argc, char** argv);

    // Starts SDL's video (the offscreen driver when there is no display)
    // and opens the window from windowAttributes. Throws rt::Error.
    Window& createWindow();
    Window* window() const { return window_.get(); }
    Stage* stage() const;

    // Runs the loop until quit() or the window closes, then the exit
    // listeners; returns the exit code (0 after a close).
    int exec();
    void quit(int exitCode = 0);
    bool quitting() const { return quitting_; }
    // From another thread while the loop is held up (a script that does not
    // return), and only while the loop's thread stays out of SDL: takes in
    // the system's events and tells whether one asks the program to quit
    // (the close button, a signal). The events stay queued for the loop.
    static bool quitPending();

    // Runs the loop for ms of clock time: with a ManualClock, every frame
    // due in that time runs and the clock ends ms later, with no real wait.
    void runFor(double ms);
    // Delivers the pending events and runs one frame at once.
    void stepFrame();
    int64_t frameCount() const { return frames_; }
    // Frames end with a render unless switched off (pure logic tests).
    bool renderFrames = true;
    // Stops the loop after this many frames (0: never); for smoke tests.
    int64_t quitAfterFrames = 0;
    // Runs at the start of every frame with its number (from 1), before the
    // stage's; a scripted run sends its keys there.
    std::function<void(int64_t frame)> beforeFrame;

    // Translates one SDL event and delivers it to the stage. `stamp` is when
    // it arrived on platform::clock() (negative: now).
    void handleEvent(const SDL_Event& event, double stamp = -1);

    // Longest wait between two looks for events, ms. Half a millisecond keeps
    // a key's trip to its listener under a millisecond even when the
    // sleep overshoots; the idle cost of waking twice as often is small.
    static constexpr double kEventPollInterval = 0.5;

    // The exit event: listeners run once, in order, with the exit code,
    // when the loop ends.
    using ExitListener = std::function<void(int exitCode)>;
    int addExitListener(ExitListener listener);
    void removeExitListener(int id);

    // The per-user folder of this application (metadata "company"/"file").
    std::string storageFolder() const;

private:
    void deliverEvents();
    void frame();
    void loopStep(double limit);
    void runExitListeners();
    // Finger events as stage touch events with small point ids.
    void handleFinger(const SDL_Event& event);
    // SDL's event watch: runs on the thread that queues an event.
    static int eventQueued(void* app, SDL_Event* event);
    // Waits until t or until another thread queues an event.
    void waitForEvents(double t);

    std::unique_ptr<Window> window_;
    bool videoStarted_ = false;
    bool quitting_ = false;
    bool exited_ = false;
    int exitCode_ = 0;
    int64_t frames_ = 0;
    // Pacing: frames run since paceStart_ at paceRate_ (frame 0 at the start).
    double paceStart_ = 0;
    double paceRate_ = 60;
    int64_t paceFrames_ = 0;
    bool firstFrame_ = true;
    int nextListenerId_ = 1;
    std::vector<std::pair<int, ExitListener>> exitListeners_;
    Application* previous_ = nullptr;
    // Ends the wait between frames when another thread queues an event.
    Wakeup eventWakeup_;
    bool watching_ = false;
    unsigned long loopThread_ = 0;
    // Fingers down, by SDL's device and finger ids, with the point id the
    // stage sees (the lowest free one, so ids stay small and are reused).
    struct Finger {
        int64_t device;
        int64_t finger;
        int id;
    };
    std::vector<Finger> fingers_;
    int primaryTouchId_ = -1;
};

} // namespace platform
