#pragma once
// Stand-in: the gameplay state is not built yet; only the chosen
// difficulty's index, which the shared utilities read, exists so far.
#include "runtime/Reflect.h"

#include <cstdint>

class PlayState : public rt::Object {
    PX_CLASS(PlayState, rt::Object)
public:
    // Index of the chosen difficulty in CoolUtil::difficulties.
    static int32_t storyDifficulty;

private:
    PlayState() = default;
};
