// Stand-ins for play-screen work that lands later (death, the chart
// editor).
// Each is marked, records its call in pendingCalls so tests can see the
// frame reach it, and does nothing else. Whoever lands the real body
// deletes its stand-in here in the same change.
#include "source/PlayState.h"

namespace {
// Several stand-ins run every frame: keep only the latest calls.
void record(std::vector<std::string>& calls, std::string name) {
    if (calls.size() >= 256) calls.erase(calls.begin(), calls.begin() + 128);
    calls.push_back(std::move(name));
}
} // namespace

// Stand-in: the death check; never opens the game over.
bool PlayState::doDeathCheck(bool) {
    record(pendingCalls, "doDeathCheck");
    return false;
}

// Stand-in: leaving for the chart editor.
void PlayState::openChartEditor() { record(pendingCalls, "openChartEditor"); }
