#pragma once
// STAND-IN for the sprite scripts make by tag, which is not built yet: a
// plain sprite that remembers whether it is already on the screen (it has a
// shader like every sprite). The real class replaces this one in place
// (same path, same registered name "ModchartSprite").
#include "pixie/PxSprite.h"

class ModchartSprite : public PxSprite {
    PX_CLASS(ModchartSprite, PxSprite)
public:
    explicit ModchartSprite(double x = 0, double y = 0);

    bool wasAdded = false;
};
