#include "platform/app/Application.h"

#include "platform/app/Clock.h"
#include "platform/app/GameInput.h"
#include "platform/app/KeyMap.h"
#include "platform/app/Window.h"
#include "platform/assets/Storage.h"
#include "platform/audio/Audio.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/system/FileReference.h"
#include "platform/system/Multitouch.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

namespace platform {

namespace {

Application* g_current = nullptr;

// How long the loop gives way to a thread that has announced an event but
// not yet queued it.
constexpr std::chrono::microseconds kQueueGrace{100};

// Keys and text go to the focused object (bubbling up to the stage), or to
// the stage itself.
EventDispatcher& keyTarget(Stage& stage) {
    DisplayObject* focus = stage.focus();
    if (focus && focus->stage() == &stage) return *focus;
    return stage;
}

int mouseButtonsHeld(Uint32 state) {
    int held = 0;
    if (state & SDL_BUTTON_LMASK) held |= 1;
    if (state & SDL_BUTTON_RMASK) held |= 2;
    if (state & SDL_BUTTON_MMASK) held |= 4;
    return held;
}

void fillModifiers(MouseEvent& e) {
    SDL_Keymod mod = SDL_GetModState();
    e.ctrlKey = (mod & KMOD_CTRL) != 0;
    e.altKey = (mod & KMOD_ALT) != 0;
    e.shiftKey = (mod & KMOD_SHIFT) != 0;
}

// Key stamps from the window system's own event times. The X server stamps
// each key event with its clock (whole milliseconds, wrapping at 2^32) when
// the key went down, and SDL hands the X event over as a window-manager
// event just before the key event it makes of it, so a press made while a
// frame was being worked on keeps the time it was made instead of the time
// the loop took it. The server's clock maps onto ours by an offset: no event
// is taken before it was made, so the least (time taken - server time) seen
// is the best offset. It is let rise by 20 parts per million of its age, so
// a server clock slower than ours cannot make stamps early for long. Without
// a server time (other window systems, SDL's own events) the stamp is the
// time the loop took the event.
//
// Keys alone learn the offset slowly where the loop never idles: every key
// is then taken up to a frame's work after it was made, and only the rare
// one that lands just before the loop looks gives the true offset, so the
// first keys of a busy game were stamped late by several milliseconds. So
// the offset is also asked of the server when a window opens: a property
// change on the window comes back with the server's time (the usual way to
// get a timestamp from X), one round trip after it was asked.
class KeyTimes {
public:
#if defined(SDL_VIDEO_DRIVER_X11) && defined(TAMBLO_X11)
    void probe(Display* display, ::Window window) {
        if (!display || !window) return;
        const Atom atom = XInternAtom(display, "_TAMBLO_SERVER_TIME", False);
        if (atom == 0) return;
        // An empty append changes nothing but is still reported.
        const unsigned char nothing = 0;
        XChangeProperty(display, window, atom, atom, 8, PropModeAppend, &nothing, 0);
        XSync(display, False);
        const double now = clock().now();
        struct Wanted {
            ::Window window;
            Atom atom;
        } wanted{window, atom};
        auto isIt = [](Display*, XEvent* e, XPointer arg) -> Bool {
            const auto* w = reinterpret_cast<const Wanted*>(arg);
            return e->type == PropertyNotify && e->xproperty.window == w->window && e->xproperty.atom == w->atom;
        };
        XEvent reply;
        // Another thread pumping SDL's events meanwhile may have taken it:
        // the keys then learn the offset alone, as before.
        if (!XCheckIfEvent(display, &reply, isIt, reinterpret_cast<XPointer>(&wanted))) return;
        learn(now - unwrap(static_cast<uint32_t>(reply.xproperty.time)), now);
    }
#endif

    // Called for every event taken from SDL, before it is handled.
    void taken(const SDL_Event& e, double now) {
        pending_ = false;
#if defined(SDL_VIDEO_DRIVER_X11)
        if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return;
        const XEvent& x = e.syswm.msg->msg.x11.event;
        if (x.type != KeyPress && x.type != KeyRelease) return;
        const double server = unwrap(static_cast<uint32_t>(x.xkey.time));
        learn(now - server, now);
        pendingDown_ = x.type == KeyPress;
        pendingAt_ = server;
        pending_ = true;
#else
        (void)e;
        (void)now;
#endif
    }
    // The stamp of a key event taken at `now`: its server time on our clock
    // when the window-manager event right before it carried one.
    double stamp(const SDL_Event& e, double now) {
        const bool matches = pending_ && (e.type == SDL_KEYDOWN) == pendingDown_;
        pending_ = false;
        if (!matches || !haveOffset_) return now;
        const double at = pendingAt_ + offsetNow(now);
        // Never after it was taken; a mapping far off (a clock replaced, a
        // server restarted) starts again from this event.
        if (at > now) return now;
        if (now - at > kTrustMs) {
            offset_ = now - pendingAt_;
            offsetAt_ = now;
            return now;
        }
        return at;
    }

private:
    static constexpr double kDriftPerMs = 20e-6;
    static constexpr double kTrustMs = 1000;

    double unwrap(uint32_t raw) {
        if (!haveRaw_) {
            haveRaw_ = true;
            extended_ = raw;
        } else {
            extended_ += static_cast<int32_t>(raw - lastRaw_);
        }
        lastRaw_ = raw;
        return static_cast<double>(extended_);
    }
    double offsetNow(double now) const { return offset_ + std::max(0.0, now - offsetAt_) * kDriftPerMs; }
    void learn(double offset, double now) {
        if (!haveOffset_ || offset <= offsetNow(now) || offset - offsetNow(now) > kTrustMs) {
            offset_ = offset;
            offsetAt_ = now;
            haveOffset_ = true;
        }
    }

    bool haveRaw_ = false;
    uint32_t lastRaw_ = 0;
    int64_t extended_ = 0;
    bool haveOffset_ = false;
    double offset_ = 0, offsetAt_ = 0;
    bool pending_ = false, pendingDown_ = false;
    double pendingAt_ = 0;
};

// One X connection serves the process, whatever application runs on it.
KeyTimes& keyTimes() {
    static KeyTimes times;
    return times;
}

} // namespace

Application::Application() : previous_(g_current) { g_current = this; }

Application::~Application() {
    // No watch runs once this returns: SDL holds its list's lock while
    // calling them, and removing one waits for that lock.
    if (watching_) SDL_DelEventWatch(&Application::eventQueued, this);
    window_.reset();
    // SDL's video stays up until the process ends: quitting it unloads the
    // X11 and GL libraries it opened, and what they still hold could then no
    // longer be told apart from our own allocations by the leak checker.
    // A later application starts on the same video system.
    if (g_current == this) g_current = previous_;
}

Application* Application::current() { return g_current; }

void Application::parseArguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    CommandLineResult r = applyCommandLine(windowAttributes, args);
    if (r.verbose) verbose = true;
}

Window& Application::createWindow() {
    if (window_) return *window_;
    // No display at all: SDL's offscreen driver renders through Mesa.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!std::getenv("SDL_VIDEODRIVER") && !(x11 && *x11) && !(wayland && *wayland))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (verbose) SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
    // One hold on SDL's video for the whole process (see ~Application).
    static bool videoHeld = false;
    if (!videoHeld) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw rt::Error(std::string("Could not start the video system: ") + SDL_GetError());
        videoHeld = true;
        // Keeps the GL driver loaded until the process ends, whatever windows
        // come and go, for the same reason (and reloading Mesa costs time).
        // A failure here shows again, with its reason, when the window opens.
        SDL_GL_LoadLibrary(nullptr);
        // The window system's own events carry the time keys went down.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    videoStarted_ = true;
    if (!watching_) {
        loopThread_ = SDL_ThreadID();
        SDL_AddEventWatch(&Application::eventQueued, this);
        watching_ = true;
    }
    window_ = std::make_unique<Window>(windowAttributes);
#if defined(SDL_VIDEO_DRIVER_X11) && defined(TAMBLO_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_->sdlWindow(), &info) && info.subsystem == SDL_SYSWM_X11)
        keyTimes().probe(info.info.x11.display, info.info.x11.window);
#endif
    if (verbose)
        PX_TRACE(std::string("window ") + std::to_string(window_->width()) + "x" + std::to_string(window_->height()) +
                 " on the \"" + SDL_GetCurrentVideoDriver() + "\" video driver");
    if (verbose) PX_TRACE(std::string("window title \"") + SDL_GetWindowTitle(window_->sdlWindow()) + "\"");
    firstFrame_ = true;
    return *window_;
}

Stage* Application::stage() const { return window_ ? &window_->stage() : nullptr; }

void Application::quit(int exitCode) {
    if (quitting_) return;
    quitting_ = true;
    exitCode_ = exitCode;
}

int Application::addExitListener(ExitListener listener) {
    int id = nextListenerId_++;
    exitListeners_.emplace_back(id, std::move(listener));
    return id;
}

void Application::removeExitListener(int id) {
    auto it = std::find_if(exitListeners_.begin(), exitListeners_.end(), [id](const auto& e) { return e.first == id; });
    if (it != exitListeners_.end()) it->second = nullptr;  // the list may be running
}

void Application::runExitListeners() {
    if (exited_) return;
    exited_ = true;
    // Listeners added while the list runs are run too.
    for (size_t i = 0; i < exitListeners_.size(); ++i) {
        ExitListener listener = exitListeners_[i].second;
        if (listener) listener(exitCode_);
    }
}

std::string Application::storageFolder() const {
    auto get = [this](const char* key) {
        auto it = meta.find(key);
        return it == meta.end() ? std::string() : it->second;
    };
    return applicationStorageFolder(get("company"), get("file"));
}

bool Application::quitPending() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    // The window system's events are read here, off the loop's thread, only
    // where that is sound: X11 (SDL made Xlib thread-safe as it started) and
    // the drivers without a window system. Elsewhere (a system that ties
    // events to the thread that made the window) only what is already queued
    // is looked at.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || !std::strcmp(driver, "x11") || !std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))
        SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
    SDL_Event events[64];
    const int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i)
        if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
    return false;
}

void Application::handleEvent(const SDL_Event& e, double stamp) {
    if (stamp < 0) stamp = clock().now();
    if (e.type == SDL_QUIT) {
        quit(0);
        return;
    }
    if (GameInput::handleEvent(e)) return;
    Stage* stagePtr = stage();
    if (!stagePtr) return;
    Stage& st = *stagePtr;
    if (e.type == SDL_WINDOWEVENT && window_ && e.window.windowID != window_->id()) return;

    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keysym& k = e.key.keysym;
        TranslatedKey key = translateKey(k.sym, k.scancode, k.mod);
        KeyboardEvent ev(e.type == SDL_KEYDOWN ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, key.keyCode,
                         key.charCode, key.location, (k.mod & KMOD_CTRL) != 0, (k.mod & KMOD_ALT) != 0,
                         (k.mod & KMOD_SHIFT) != 0);
        ev.commandKey = (k.mod & KMOD_GUI) != 0;
        ev.repeat = e.key.repeat != 0;
        ev.timeStamp = stamp;
        keyTarget(st).dispatchEvent(ev);
        break;
    }
    case SDL_TEXTINPUT: {
        TextEvent ev(TextEvent::TEXT_INPUT, e.text.text);
        keyTarget(st).dispatchEvent(ev);
        break;
    }
    case SDL_MOUSEMOTION: {
        st.setMousePosition(e.motion.x, e.motion.y);
        MouseEvent ev(MouseEvent::MOUSE_MOVE, e.motion.x, e.motion.y);
        ev.localX = e.motion.x, ev.localY = e.motion.y;
        ev.buttons = mouseButtonsHeld(e.motion.state);
        ev.buttonDown = (ev.buttons & 1) != 0;
        fillModifiers(ev);
        st.dispatchMouseEvent(ev);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const char* type = nullptr;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT: type = down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP; break;
        case SDL_BUTTON_RIGHT: type = down ? MouseEvent::RIGHT_MOUSE_DOWN : MouseEvent::RIGHT_MOUSE_UP; break;
        case SDL_BUTTON_MIDDLE: type = down ? MouseEvent::MIDDLE_MOUSE_DOWN : MouseEvent::MIDDLE_MOUSE_UP; break;
        default: return;  // side buttons: nothing listens
        }
        st.setMousePosition(e.button.x, e.button.y);
        MouseEvent ev(type, e.button.x, e.button.y);
        ev.localX = e.button.x, ev.localY = e.button.y;
        ev.buttons = mouseButtonsHeld(SDL_GetMouseState(nullptr, nullptr));
        ev.buttonDown = down && e.button.button == SDL_BUTTON_LEFT;
        ev.clickCount = e.button.clicks;
        fillModifiers(ev);
        st.dispatchMouseEvent(ev);
        if (!down && e.button.button == SDL_BUTTON_LEFT) {
            MouseEvent click(MouseEvent::CLICK, e.button.x, e.button.y);
            click.localX = e.button.x, click.localY = e.button.y;
            click.clickCount = e.button.clicks;
            fillModifiers(click);
            st.dispatchMouseEvent(click);
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        int delta = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
        if (delta == 0) break;  // sideways scrolling
        MouseEvent ev(MouseEvent::MOUSE_WHEEL, st.stageMouseX(), st.stageMouseY(), delta);
        ev.localX = st.stageMouseX(), ev.localY = st.stageMouseY();
        fillModifiers(ev);
        st.dispatchMouseEvent(ev);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: handleFinger(e); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: st.setActive(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: st.setActive(false); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (e.window.data1 > 0 && e.window.data2 > 0 &&
                (e.window.data1 != st.stageWidth() || e.window.data2 != st.stageHeight()))
                st.resize(e.window.data1, e.window.data2);
            break;
        case SDL_WINDOWEVENT_LEAVE: {
            MouseEvent ev(MouseEvent::MOUSE_LEAVE, st.stageMouseX(), st.stageMouseY());
            st.dispatchMouseEvent(ev);
            break;
        }
        case SDL_WINDOWEVENT_CLOSE: quit(0); break;
        default: break;
        }
        break;
    default: break;
    }
}

void Application::handleFinger(const SDL_Event& e) {
    const SDL_TouchFingerEvent& f = e.tfinger;
    if (window_ && f.windowID != 0 && f.windowID != window_->id()) return;
    Stage& st = *stage();
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& k) { return k.device == f.touchId && k.finger == f.fingerId; });
    const char* type = TouchEvent::TOUCH_MOVE;
    int id = 0;
    if (e.type == SDL_FINGERDOWN) {
        type = TouchEvent::TOUCH_BEGIN;
        if (it != fingers_.end()) {
            id = it->id;  // a repeated down: the same point again
        } else {
            while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& k) { return k.id == id; })) ++id;
            if (fingers_.empty()) primaryTouchId_ = id;
            fingers_.push_back({f.touchId, f.fingerId, id});
        }
    } else {
        // Ups and moves of a finger whose down never arrived mean nothing.
        if (it == fingers_.end()) return;
        id = it->id;
        if (e.type == SDL_FINGERUP) {
            type = TouchEvent::TOUCH_END;
            fingers_.erase(it);
        }
    }
    if (multitouchInputMode() == multitouch::NONE) return;
    // SDL places fingers in [0, 1] across the window; a finger may be
    // dragged outside it.
    TouchEvent ev(type, id, f.x * st.stageWidth(), f.y * st.stageHeight(), f.pressure);
    ev.isPrimaryTouchPoint = id == primaryTouchId_;
    if (e.type == SDL_FINGERUP && id == primaryTouchId_) primaryTouchId_ = -1;
    st.dispatchEvent(ev);
}

int Application::eventQueued(void* data, SDL_Event*) {
    auto* app = static_cast<Application*>(data);
    // Events queued while this thread pumps are delivered by that same look.
    if (SDL_ThreadID() != app->loopThread_) app->eventWakeup_.notify();
    return 0;
}

void Application::waitForEvents(double t) {
    if (!clock().waitUntilWoken(t, eventWakeup_)) return;
    // SDL tells its watches of an event just before it queues it, so the
    // other thread may not be done yet: it is a matter of microseconds, so
    // give way to it briefly rather than sleep until the next look.
    // That is real time, whatever clock the loop runs on.
    const auto until = std::chrono::steady_clock::now() + kQueueGrace;
    while (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
}

void Application::deliverEvents() {
    // Sound completions and loads reach the game between frames, like input.
    audio::pump();
    // So do the answers of save and open dialogs.
    pumpFileDialogs();
    if (!videoStarted_) return;
    // SDL's own event times are whole milliseconds taken when it pumped;
    // ours are taken as each event is handed over, which happens at once,
    // or for keys come from the window system's time (KeyTimes).
    SDL_Event e;
    KeyTimes& times = keyTimes();
    while (!quitting_ && SDL_PollEvent(&e)) {
        const double now = clock().now();
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
            handleEvent(e, times.stamp(e, now));
        } else {
            times.taken(e, now);
            handleEvent(e, now);
        }
    }
}

void Application::frame() {
    ++frames_;
    if (beforeFrame) beforeFrame(frames_);
    if (Stage* st = stage()) {
        st->enterFrame();
        if (renderFrames && !quitting_) window_->render();
    }
    if (quitAfterFrames > 0 && frames_ >= quitAfterFrames) quit(0);
}

namespace {
double currentFrameRate(const Stage* stage) {
    const double rate = stage ? stage->frameRate() : 60.0;
    return rate > 0 ? rate : 60.0;
}
} // namespace

void Application::stepFrame() {
    deliverEvents();
    if (quitting_) return;
    firstFrame_ = false;
    paceStart_ = clock().now();
    paceRate_ = currentFrameRate(stage());
    paceFrames_ = 1;
    frame();
}

// Frame n is due at the pacing start plus n intervals, each time worked out
// afresh: adding an interval to the last due time would let rounding gain
// or lose a frame over a second.
void Application::loopStep(double limit) {
    deliverEvents();
    if (quitting_) return;
    const double rate = currentFrameRate(stage());
    const double now = clock().now();
    if (firstFrame_) {
        firstFrame_ = false;
        paceStart_ = now;
        paceRate_ = rate;
        paceFrames_ = 0;
    } else if (rate != paceRate_) {
        // A new rate counts from the last frame's due time.
        paceStart_ += static_cast<double>(paceFrames_ - 1) * 1000.0 / paceRate_;
        paceRate_ = rate;
        paceFrames_ = 1;
    }
    const double due = paceStart_ + static_cast<double>(paceFrames_) * 1000.0 / rate;
    if (now >= due) {
        // After a stall, start counting afresh instead of running the
        // missed frames in a burst.
        if (now - due >= 1000.0 / rate) {
            paceStart_ = now;
            paceFrames_ = 0;
        }
        ++paceFrames_;
        frame();
        return;
    }
    // Wake often to look for events (kEventPollInterval), or at once when
    // another thread queues one; the next call delivers them and runs the
    // frame once it is due.
    waitForEvents(std::min({due, limit, now + kEventPollInterval}));
}

int Application::exec() {
    const double forever = std::numeric_limits<double>::infinity();
    while (!quitting_) loopStep(forever);
    runExitListeners();
    return exitCode_;
}

void Application::runFor(double ms) {
    double end = clock().now() + ms;
    while (!quitting_ && clock().now() < end) loopStep(end);
}

} // namespace platform
