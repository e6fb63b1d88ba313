#include "source/TambloLua/Watchdog.h"

#include "runtime/Trace.h"

#include <lua.hpp>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <optional>
#include <mutex>
#include <thread>

namespace tamblolua::watchdog {

namespace {

// An entry that has run this long gets the hook that looks up from it.
constexpr double kWatchAfter = 0.5;
// After a quit request, how long the game's thread may stay inside a
// script before the process is ended for it (real time).
constexpr auto kQuitGrace = std::chrono::milliseconds(1000);
constexpr auto kPoll = std::chrono::milliseconds(20);
// Instructions between two looks of the hook.
constexpr int kHookCount = 10000;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::atomic<bool> g_quit{false};
std::atomic<Clock> g_clock{&steadySeconds};
std::atomic<double> g_limit{10.0};
std::atomic<QuitProbe> g_probe{nullptr};

// Entries are made and ended on the game's thread only; the watchdog reads
// the innermost one and sets hooks under the lock, so a state it hooks is
// never closed meanwhile.
std::mutex g_lock;
Entry* g_top = nullptr;

std::mutex g_threadLock;
std::condition_variable g_wake;
bool g_stopping = false;
void stopThread();
// Joined at the latest when the program's statics go (an exit() mid-run).
struct Thread {
    std::thread thread;
    ~Thread() { stopThread(); }
} g_watcher;

double now() { return g_clock.load()(); }

void unhook(Entry* entry) {
    lua_sethook(entry->state, nullptr, 0, 0);
    for (Entry* e = entry; e; e = e->outer)
        if (e->state == entry->state) e->hooked = false;
}

// On the game's thread, inside the script.
void look(lua_State* L, lua_Debug*) {
    Entry* entry;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        entry = g_top;
        if (!entry || entry->state != L) return;
        unhook(entry);
    }
    // The error's text is made before the error is raised, so no C++ value
    // is alive when it leaves this function.
    static char message[512];
    bool stopped = false;
    if (!g_quit.load() && now() - entry->startedAt >= g_limit.load()) {
        std::snprintf(message, sizeof message, "\"%s\": a call ran past %g s and was stopped", entry->script.c_str(),
                      g_limit.load());
        PX_TRACE(message);
        stopped = true;
    }
    if (!stopped && !g_quit.load()) {
        QuitProbe probe = g_probe.load();
        if (probe && probe()) g_quit.store(true);
    }
    if (!stopped && g_quit.load()) {
        std::snprintf(message, sizeof message, "\"%s\": stopped, the game is quitting", entry->script.c_str());
        stopped = true;
    }
    if (stopped) luaL_error(L, "%s", message);
    // Still running: look again a little later.
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_top == entry) {
        lua_sethook(L, &look, LUA_MASKCOUNT, kHookCount);
        entry->hooked = true;
    }
}

void watch() {
    bool quitSeen = false;
    std::chrono::steady_clock::time_point quitAt{};
    std::unique_lock<std::mutex> wait(g_threadLock);
    while (!g_stopping) {
        g_wake.wait_for(wait, kPoll);
        if (g_stopping) break;
        bool inside = false;
        {
            std::lock_guard<std::mutex> hold(g_lock);
            Entry* entry = g_top;
            inside = entry != nullptr;
            if (entry && !entry->hooked && (g_quit.load() || now() - entry->startedAt >= kWatchAfter)) {
                // Meant to be called asynchronously: it only sets the
                // hook's fields and the interpreter's dispatch.
                lua_sethook(entry->state, &look, LUA_MASKCOUNT, g_quit.load() ? 1 : kHookCount);
                entry->hooked = true;
            }
        }
        if (!g_quit.load()) {
            quitSeen = false;
            continue;
        }
        const auto at = std::chrono::steady_clock::now();
        if (!quitSeen) quitAt = at;
        quitSeen = true;
        if (inside && at - quitAt >= kQuitGrace) {
            // Compiled code that never looks at the hook: the process goes
            // now, as it was asked to.
            static const char text[] = "A script did not return; the game ends without it.\n";
            [[maybe_unused]] const ssize_t written = ::write(2, text, sizeof text - 1);
            ::_exit(0);
        }
    }
}

void stopThread() {
    {
        std::lock_guard<std::mutex> hold(g_threadLock);
        if (!g_watcher.thread.joinable()) return;
        g_stopping = true;
    }
    g_wake.notify_all();
    g_watcher.thread.join();
}

} // namespace

Entry::Entry(lua_State* L, const std::string& name)
    : state(L), script(name), outer(g_top), startedAt(now()) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_top = this;
}

Entry::~Entry() {
    std::lock_guard<std::mutex> hold(g_lock);
    if (hooked) unhook(this);
    g_top = outer;
}

void start() {
    std::lock_guard<std::mutex> hold(g_threadLock);
    if (g_watcher.thread.joinable()) return;
    g_stopping = false;
    g_watcher.thread = std::thread(&watch);
}

void stop() { stopThread(); }

void requestQuit() { g_quit.store(true); }
bool quitRequested() { return g_quit.load(); }
void clearQuit() { g_quit.store(false); }

void setTimeLimit(double seconds) { g_limit.store(seconds); }
void setClock(Clock clock) { g_clock.store(clock ? clock : &steadySeconds); }
void setQuitProbe(QuitProbe probe) { g_probe.store(probe); }

} // namespace tamblolua::watchdog
