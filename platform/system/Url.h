#pragma once
// Opening web addresses in the user's browser.
//
// The address goes to "xdg-open" as one argument of an argument vector:
// no shell ever sees it, so quotes, semicolons or "$(...)" in an address
// from a mod or a credits file stay plain characters of the address.
// Only http and https addresses are opened; anything else (file:, javascript:,
// a bare path, an option-like "-x") is refused, because an address can come
// from mod data and other schemes would let it open local files or run
// desktop handlers.
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Starts a program from an argument vector (argv[0] is looked up on PATH)
// without waiting for it; false when it could not be started.
using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

// True for an address this layer opens: "http://" or "https://" (scheme
// letters in any case) followed by at least one character, and no control
// characters anywhere.
bool isOpenableUrl(const std::string& url);

// The argument vector that opens url, or an empty vector when it is refused.
std::vector<std::string> urlOpenCommand(const std::string& url);

// Opens url in the browser. The window target is accepted for the engine's
// sake; a desktop browser always opens a new tab or window. False when the
// address is refused or the opener could not be started.
bool openURL(const std::string& url, const std::string& target = "_blank");

// Tests replace the spawner; null restores the real one.
void setSpawner(Spawner spawner);

// The real spawner: a detached child (double fork, so no zombie is left)
// that executes argv directly.
bool spawnDetached(const std::vector<std::string>& argv);

} // namespace platform
