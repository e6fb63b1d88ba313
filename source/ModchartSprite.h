#pragma once
// A sprite a script made, kept by tag in the play screen's sprite registry.
// It exists from its creation and is drawn only once added, so it remembers
// whether it is in the game object's member list: adding twice is refused
// and removing knows whether there is anything to take out.
#include "pixie/PxSprite.h"

class ModchartSprite : public PxSprite {
    PX_CLASS(ModchartSprite, PxSprite)
public:
    // No graphic yet; smoothing follows the saved antialiasing setting.
    explicit ModchartSprite(double x = 0, double y = 0);

    bool wasAdded = false;
};
