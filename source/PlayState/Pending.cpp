// Stand-ins for play-screen work that lands later (song start, death, the
// chart editor, achievements, the built-in stages' specials).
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

// Stand-in: the countdown's song start.
void PlayState::startSong() { record(pendingCalls, "startSong"); }

// Stand-in: the death check; never opens the game over.
bool PlayState::doDeathCheck(bool) {
    record(pendingCalls, "doDeathCheck");
    return false;
}

// Stand-in: leaving for the chart editor.
void PlayState::openChartEditor() { record(pendingCalls, "openChartEditor"); }

// Stand-in: the train of the "philly" stage.
void PlayState::updateTrainPos() { record(pendingCalls, "updateTrainPos"); }

// Stand-in: the henchmen of the "limo" stage.
void PlayState::resetLimoKill() { record(pendingCalls, "resetLimoKill"); }

// Stand-in: the achievement check; unlocks nothing.
PlayState::Text PlayState::checkForAchievement(const rt::Ref<rt::Array>&) {
    record(pendingCalls, "checkForAchievement");
    return std::nullopt;
}

// Stand-in: the passing car of the "limo" stage.
void PlayState::fastCarDrive() { record(pendingCalls, "fastCarDrive"); }

// Stand-in: the train of the "philly" stage setting off.
void PlayState::trainStart() { record(pendingCalls, "trainStart"); }

// Stand-in: the lightning of the "spooky" stage.
void PlayState::lightningStrikeShit() { record(pendingCalls, "lightningStrikeShit"); }

// Stand-in: the henchmen of the "limo" stage knocked off.
void PlayState::killHenchmen() { record(pendingCalls, "killHenchmen"); }
