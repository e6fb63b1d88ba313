#pragma once
// Stand-in: the pause menu is not built yet. Gameplay opens it at the
// player's screen position; it only keeps that position.
#include "source/MusicBeatSubstate.h"

class PauseSubState : public MusicBeatSubstate {
    PX_CLASS(PauseSubState, MusicBeatSubstate)
public:
    explicit PauseSubState(double x = 0, double y = 0) : openedAtX(x), openedAtY(y) {}

    // STAND-IN for the pause menu's restart: records the call in the play
    // screen's pendingCalls ("restartSong" or "restartSong(true)") and
    // restarts nothing. The pause menu's real body replaces it.
    static void restartSong(bool noTrans = false);

    double openedAtX = 0;
    double openedAtY = 0;
};
