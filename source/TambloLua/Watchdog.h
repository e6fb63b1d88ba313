#pragma once
// Keeps a script that never returns from making the game deaf. Every entry
// into a script's state is seen by a watchdog thread; once an entry has run
// a while (half a second of the watchdog's clock), or a quit is asked for,
// the watchdog sets a count hook on that state, so the interpreter looks up
// from the script: it stops the call with an error when the game is to quit
// (a signal, or the window's close button, asked through the quit probe) or
// when the call has run past the time limit (10 s), naming the script. The
// hook is set only then, so the compiler stays on for normal running. Code
// the compiler made never looks at hooks: when a quit was asked for and the
// game's thread is still inside a script a second later, the
// watchdog ends the process itself.
#include <atomic>
#include <string>

struct lua_State;

namespace tamblolua::watchdog {

// One entry into a script's state on the game's thread, seen by the
// watchdog while it lasts (entries nest).
class Entry {
public:
    Entry(lua_State* L, const std::string& script);
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    lua_State* const state;
    const std::string& script;
    Entry* const outer;
    const unsigned long long serial; // tells entries at one address apart
    // Written by the watchdog: when it first saw the entry, and whether it
    // set the hook (taken off again when the entry ends).
    std::atomic<double> startedAt{0};
    std::atomic<bool> hooked{false};
};

// Starts the watchdog thread (once; later calls do nothing) and stops it.
void start();
void stop();

// Asks the game to quit: safe from a signal handler and any thread.
void requestQuit();
bool quitRequested();
// Forgets a quit asked for (tests; a new run of the loop).
void clearQuit();

// The longest one call into a script may run, in seconds of the clock.
void setTimeLimit(double seconds);
// The watchdog's clock in seconds; null for the steady clock.
using Clock = double (*)();
void setClock(Clock clock);
// Asked on the game's thread from inside a long call: whether the player
// asked the game to quit meanwhile (the window's close button).
using QuitProbe = bool (*)();
void setQuitProbe(QuitProbe probe);

} // namespace tamblolua::watchdog
