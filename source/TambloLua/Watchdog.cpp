#include "source/TambloLua/Watchdog.h"

#include "runtime/Trace.h"

#include <lua.hpp>
#include <unistd.h>
#if __has_include(<linux/membarrier.h>)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#define TAMBLO_PROCESS_BARRIER 1
#endif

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
// script before the process is ended for it (the watchdog's clock).
constexpr double kQuitGrace = 1.0;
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

void endProcess() {
    static const char text[] = "A script did not return; the game ends without it.\n";
    [[maybe_unused]] const ssize_t written = ::write(2, text, sizeof text - 1);
    ::_exit(0);
}
std::atomic<ExitAction> g_exit{&endProcess};

// Entries are made and ended on the game's thread only, which publishes the
// innermost. The watchdog raises g_touching before it reads the entry, hooks
// its state or asks the quit probe; an entry that ends, and a call out into
// the game's code, waits for it to drop again, so a state the watchdog hooks
// is never closed meanwhile, and the game's thread never uses the platform
// while the probe does (both sides sequentially consistent: either the
// watchdog sees the entry gone or away, or the game's thread sees it
// touching). No lock on the way into a script.
std::atomic<Entry*> g_top{nullptr};
std::atomic<bool> g_touching{false};

// A callback's way out of its script is the every-frame path (a script's
// getProperty in its own loop), so it pays for no barrier of its own: once
// the kernel's process-wide barrier is registered, the watchdog issues it
// between raising g_touching and reading an entry's count of calls away,
// which gives the two sides the same order as sequentially consistent
// accesses would. Without it the count is changed by locked operations.
std::atomic<bool> g_lightAway{false};

bool registerProcessBarrier() {
#ifdef TAMBLO_PROCESS_BARRIER
    return ::syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0) == 0;
#else
    return false;
#endif
}

// Whether the game's thread is away from the innermost entry's script, on
// the watchdog's thread with g_touching raised: a count it cannot be sure of
// (the process barrier failing) reads as away, so no look is made then.
bool awayFromScript(const Entry& entry) {
    if (g_lightAway.load()) {
#ifdef TAMBLO_PROCESS_BARRIER
        if (::syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0) != 0) return true;
#else
        return true;
#endif
    }
    return entry.away.load() != 0;
}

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

// On the game's thread, inside the script: the hook stays set until the
// entry ends, so a script that catches the error and loops on meets it again.
void look(lua_State* L, lua_Debug*) {
    Entry* entry = g_top.load();
    if (!entry || entry->state != L) return;
    // The error's text is made before the error is raised, so no C++ value
    // is alive when it leaves this function.
    static char message[512];
    bool stopped = false;
    if (!g_quit.load() && now() - entry->startedAt.load() >= g_limit.load()) {
        std::snprintf(message, sizeof message, "\"%s\": a call ran past %g s and was stopped", entry->script.c_str(),
                      g_limit.load());
        {
            // The trace may reach the game's own log on screen.
            const GameCode away;
            PX_TRACE(message);
        }
        stopped = true;
    }
    if (!stopped && g_quit.load()) {
        std::snprintf(message, sizeof message, "\"%s\": stopped, the game is quitting", entry->script.c_str());
        stopped = true;
    }
    if (stopped) luaL_error(L, "%s", message);
}

void watch() {
    // The entry seen at the last look, timed from then (a poll late at most).
    unsigned long long seen = 0;
    bool quitSeen = false;
    bool ended = false;
    double quitAt = 0;
    std::unique_lock<std::mutex> wait(g_threadLock);
    while (!g_stopping) {
        g_wake.wait_for(wait, kPoll);
        if (g_stopping) break;
        bool inside = false;
        double at = 0;
        g_touching.store(true);
        if (Entry* entry = g_top.load()) {
            inside = true;
            at = now();
            if (entry->serial != seen) {
                seen = entry->serial;
                entry->startedAt.store(at);
            } else {
                const bool running = at - entry->startedAt.load() >= kWatchAfter;
                // The game's thread takes in no events while it is held
                // here: ask for it, only while it is in the script's own
                // code (it waits for this look before it leaves).
                if (running && !g_quit.load() && !awayFromScript(*entry)) {
                    QuitProbe probe = g_probe.load();
                    if (probe && probe()) g_quit.store(true);
                }
                if (!entry->hooked.load() && (g_quit.load() || running)) {
                    // Meant to be called asynchronously: it only sets the
                    // hook's fields and the interpreter's dispatch.
                    entry->hooked.store(true);
                    lua_sethook(entry->state, &look, LUA_MASKCOUNT, g_quit.load() ? 1 : kHookCount);
                }
            }
        } else {
            seen = 0;
        }
        g_touching.store(false);
        if (!g_quit.load()) {
            quitSeen = false;
            ended = false;
            continue;
        }
        if (!quitSeen) quitAt = inside ? at : now();
        quitSeen = true;
        if (inside && !ended && at - quitAt >= kQuitGrace) {
            // Compiled code that never looks at the hook: the process goes
            // now, as it was asked to (once, for an action that returns).
            ended = true;
            g_exit.load()();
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

unsigned long long g_entries = 0; // the game's thread's alone

Entry::Entry(lua_State* L, const std::string& name)
    : state(L), script(name), outer(g_top.load()), serial(++g_entries) {
    g_top.store(this);
}

GameCode::GameCode() : entry_(g_top.load(std::memory_order_relaxed)) {
    if (!entry_) return;
    if (g_lightAway.load(std::memory_order_relaxed)) {
        // Only this thread writes the count; the watchdog's process barrier
        // orders this write before its read of g_touching.
        entry_->away.store(entry_->away.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        while (g_touching.load(std::memory_order_acquire)) std::this_thread::yield();
        return;
    }
    entry_->away.fetch_add(1);
    while (g_touching.load()) std::this_thread::yield();
}

GameCode::~GameCode() {
    // Seen late, the count only keeps the watchdog from a look it could make.
    if (entry_) entry_->away.store(entry_->away.load(std::memory_order_relaxed) - 1, std::memory_order_release);
}

Entry::~Entry() {
    g_top.store(outer);
    while (g_touching.load()) std::this_thread::yield();
    if (hooked.load()) {
        lua_sethook(state, nullptr, 0, 0);
        // An outer entry into the same state lost the hook with it.
        for (Entry* e = outer; e; e = e->outer)
            if (e->state == state) e->hooked.store(false);
    }
}

void start() {
    std::lock_guard<std::mutex> hold(g_threadLock);
    if (g_watcher.thread.joinable()) return;
    g_stopping = false;
    if (!g_lightAway.load()) g_lightAway.store(registerProcessBarrier());
    g_watcher.thread = std::thread(&watch);
}

void stop() { stopThread(); }

void requestQuit() { g_quit.store(true); }
bool quitRequested() { return g_quit.load(); }
void clearQuit() { g_quit.store(false); }

void setTimeLimit(double seconds) { g_limit.store(seconds); }
void setClock(Clock clock) { g_clock.store(clock ? clock : &steadySeconds); }
void setQuitProbe(QuitProbe probe) { g_probe.store(probe); }
void setExitAction(ExitAction action) { g_exit.store(action ? action : &endProcess); }

} // namespace tamblolua::watchdog
