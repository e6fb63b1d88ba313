#pragma once
// STAND-IN for the rich-presence client, which is not built yet: screens
// report their presence through changePresence, and this keeps the last
// report (for tests) and sends nothing; initialize and shutdown only record
// that they were called. The real client replaces this class
// in place (same path, same registered name "DiscordClient").
#include "runtime/Reflect.h"

#include <optional>
#include <string>
#include <vector>

class DiscordClient : public rt::Object {
    PX_CLASS(DiscordClient, rt::Object)
public:
    // The arguments of the last changePresence call.
    struct Presence {
        std::string details;
        std::optional<std::string> state;
        std::optional<std::string> smallImageKey;
        std::optional<bool> hasStartTimestamp;
        std::optional<double> endTimestamp;
        std::optional<std::string> largeImageKey;
    };
    static std::optional<Presence> lastPresence;
    // "initialize" and "shutdown", in the order they were called.
    static std::vector<std::string> lifecycleCalls;

    static bool isInitialized;
    static void initialize();
    static void shutdown();

    static void changePresence(const std::string& details, const std::optional<std::string>& state,
                               const std::optional<std::string>& smallImageKey = std::nullopt,
                               std::optional<bool> hasStartTimestamp = std::nullopt,
                               std::optional<double> endTimestamp = std::nullopt,
                               const std::optional<std::string>& largeImageKey = std::nullopt);

private:
    DiscordClient() = default;
};
