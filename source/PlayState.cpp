#include "source/PlayState.h"

int32_t PlayState::storyDifficulty = 0;

PX_REGISTER(PlayState, "PlayState") {
    r.staticOnly();
    r.staticField("storyDifficulty", &PlayState::storyDifficulty);
}
