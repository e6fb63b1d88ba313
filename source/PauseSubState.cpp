#include "source/PauseSubState.h"

#include "source/PlayState.h"

// Stand-in: see the header.
void PauseSubState::restartSong(bool noTrans) {
    if (rt::Ref<PlayState> play = PlayState::instance.lock())
        play->pendingCalls.push_back(noTrans ? "restartSong(true)" : "restartSong");
}

PX_REGISTER(PauseSubState, "PauseSubState") {
    r.staticMethod("restartSong", &PauseSubState::restartSong, {rt::Dynamic(false)});
    r.constructor<double, double>({rt::Dynamic(0), rt::Dynamic(0)});
}
