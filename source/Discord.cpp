#include "source/Discord.h"

std::optional<DiscordClient::Presence> DiscordClient::lastPresence;
std::vector<std::string> DiscordClient::lifecycleCalls;
bool DiscordClient::isInitialized = false;

void DiscordClient::initialize() {
    lifecycleCalls.emplace_back("initialize");
    isInitialized = true;
}

void DiscordClient::shutdown() { lifecycleCalls.emplace_back("shutdown"); }

void DiscordClient::changePresence(const std::string& details, const std::optional<std::string>& state,
                                   const std::optional<std::string>& smallImageKey,
                                   std::optional<bool> hasStartTimestamp, std::optional<double> endTimestamp,
                                   const std::optional<std::string>& largeImageKey) {
    lastPresence = Presence{details, state, smallImageKey, hasStartTimestamp, endTimestamp, largeImageKey};
}

PX_REGISTER(DiscordClient, "DiscordClient") {
    const rt::Dynamic null;
    r.staticOnly();
    r.staticField("isInitialized", &DiscordClient::isInitialized);
    r.staticMethod("initialize", &DiscordClient::initialize);
    r.staticMethod("shutdown", &DiscordClient::shutdown);
    r.staticMethod("changePresence", &DiscordClient::changePresence, {null, null, null, null});
}
