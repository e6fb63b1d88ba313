#pragma once
// A crowd dancer of the limousine stage: each dance() turns to the other
// side ("danceRight", then "danceLeft"), starting from "danceLeft".
#include "pixie/PxSprite.h"

class BackgroundDancer : public PxSprite {
    PX_CLASS(BackgroundDancer, PxSprite)
public:
    explicit BackgroundDancer(double x = 0, double y = 0);

    bool danceDir = false;

    void dance();
};
