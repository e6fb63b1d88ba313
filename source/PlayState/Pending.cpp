// Stand-ins for play-screen work that lands later (song start, input and
// hits, death, the chart editor, the built-in stages' specials).
// Each is marked, records its call in pendingCalls so tests can see the
// frame reach it, and does nothing else. Whoever lands the real body
// deletes its stand-in here in the same change.
#include "source/PlayState.h"

#include "source/Note.h"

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

// Stand-in: held keys and sustains.
void PlayState::keyShit() { record(pendingCalls, "keyShit"); }

// Stand-in: the opponent's hit; marks the note so it is hit once.
void PlayState::opponentNoteHit(Note* note) {
    record(pendingCalls, "opponentNoteHit");
    if (note) note->hitByOpponent = true;
}

// Stand-in: the player's hit; marks the note hit.
void PlayState::goodNoteHit(Note* note) {
    record(pendingCalls, "goodNoteHit");
    if (note) note->wasGoodHit = true;
}

// Stand-in: a missed note.
void PlayState::noteMiss(Note*) { record(pendingCalls, "noteMiss"); }

// Stand-in: the train of the "philly" stage.
void PlayState::updateTrainPos() { record(pendingCalls, "updateTrainPos"); }

// Stand-in: the henchmen of the "limo" stage.
void PlayState::resetLimoKill() { record(pendingCalls, "resetLimoKill"); }
