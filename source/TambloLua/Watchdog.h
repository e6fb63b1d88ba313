#pragma once
// Keeps a script that never returns from making the game deaf. Every entry
// into a script's state is seen by a watchdog thread; once an entry has run
// a while (half a second of the watchdog's clock), or a quit is asked for,
// the watchdog sets a count hook on that state, so the interpreter looks up
// from the script: it stops the call with an error when the game is to quit
// or when the call has run past the time limit (10 s), naming the script.
// The hook is set only then, so the compiler stays on for normal running.
//
// While such a long call is in the script's own code, the game's thread
// takes in no events, so the watchdog asks on its behalf whether the player
// asked to quit (the window's close button, through the quit probe); the
// game's thread waits for that look to end before it leaves the script for
// the game's code (a callback, the call's end). Code the compiler made never
// looks at hooks: when a quit was asked for and the game's thread is still
// inside a script a second later, the watchdog ends the process itself.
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
    // Written by the game's thread: how many calls out of this entry's
    // script into the game's code are running (GameCode).
    std::atomic<int> away{0};
};

// The game's thread leaves the innermost entry's script for the game's own
// code (a callback's body) while it lasts: the watchdog takes in no events
// meanwhile, as that code may use the platform itself. Made, it waits for a
// look the watchdog has begun to end.
class GameCode {
public:
    GameCode();
    ~GameCode();
    GameCode(const GameCode&) = delete;
    GameCode& operator=(const GameCode&) = delete;

private:
    Entry* const entry_;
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
// Asked on the watchdog's thread, only while a long call is in its script's
// own code (the game's thread then touches nothing of the platform's):
// whether the player asked the game to quit meanwhile (the window's close
// button). A yes is a quit request.
using QuitProbe = bool (*)();
void setQuitProbe(QuitProbe probe);
// What ends the process when a quit was asked for and a script holds the
// game's thread past the grace; null for the real end (a line on the error
// output, then exit code 0). Tests put an action of their own there.
using ExitAction = void (*)();
void setExitAction(ExitAction action);

} // namespace tamblolua::watchdog
