#pragma once
// The rich-presence client: screens report what the player is doing with
// changePresence, and one I/O thread of our own keeps a connection to the
// locally running chat client (its socket "discord-ipc-N") and sends it the
// newest presence. The protocol is in DiscordIpc.h, the socket calls in
// platform/ipc.
//
// Threads: changePresence only stores the newest presence under a lock and
// wakes the I/O thread, so no call on the main thread waits on the socket.
// The I/O thread connects, retries with a growing delay, answers pings,
// and once the chat client is ready sends the newest presence, then
// onReady's. onReady, onError and onDisconnected run on it. shutdown sets a
// flag, wakes it and joins it; the same happens when the program's statics
// are destroyed, so the thread never outlives them.
//
// The chat client's URL protocol is not registered: it serves only joining
// and spectating, which the game does not offer.
#include "runtime/Reflect.h"
#include "source/DiscordIpc.h"

#include <optional>
#include <string>

struct lua_State;

class DiscordClient : public rt::Object {
    PX_CLASS(DiscordClient, rt::Object)
public:
    using Presence = discordipc::Presence;

    // The presence application's identifier (a build setting).
    static const std::string clientID;
    static bool isInitialized;

    // Starts the I/O thread (once; again after a shutdown).
    static void initialize();
    // Ends the I/O thread and waits for it.
    static void shutdown();

    static void onReady();
    static void onError(int32_t code, const std::string& message);
    static void onDisconnected(int32_t code, const std::string& message);

    // endTimestamp is a duration in milliseconds from now; with a start it
    // counts from the start.
    static void changePresence(const std::string& details, const std::optional<std::string>& state,
                               const std::optional<std::string>& smallImageKey = std::nullopt,
                               std::optional<bool> hasStartTimestamp = std::nullopt,
                               std::optional<double> endTimestamp = std::nullopt,
                               const std::optional<std::string>& largeImageKey = std::nullopt);
    // A script's call (details, state, small image, start flag, end), its
    // values taken as a script gives them.
    static void changePresenceFromScript(rt::Args args);
    // Binds the script function "changePresence" in that state.
    static void addLuaCallbacks(lua_State* L);

    // The newest presence: what the chat client gets next, or got last.
    static std::optional<Presence> currentPresence();
    // Whether the I/O thread runs.
    static bool isRunning();
    // The clock changePresence reads: milliseconds since the epoch. Tests
    // replace it; null restores the system clock.
    using Clock = double (*)();
    static void setClock(Clock clock);

private:
    DiscordClient() = default;
};
