#pragma once
// STAND-IN for the title screen, which is not built yet: the first state
// the game object runs, empty until the real screen replaces this class in
// place (same path, same registered name).
#include "pixie/PxState.h"

class TitleState : public PxState {
    PX_CLASS(TitleState, PxState)
public:
    TitleState() = default;
};
