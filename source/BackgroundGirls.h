#pragma once
// The school stage's crowd: a left/right dance from one of two animation
// sets, the normal one ("BG girls group") or the annoyed one ("BG
// fangirls dissuaded"). A new crowd has danced once while choosing its set
// and shows the normal set's "danceLeft".
#include "pixie/PxSprite.h"

#include <string>

class PxAnimationController;

// The crowd props' shared steps: a dance from frames first..last of a
// prefix (24 frames a second, not looping), and one turn of the dance,
// answering the new side (true: right).
void addCrowdDance(PxAnimationController& animation, const std::string& name, const std::string& prefix, int first,
                   int last);
bool playCrowdDance(PxAnimationController& animation, bool danceDir);

class BackgroundGirls : public PxSprite {
    PX_CLASS(BackgroundGirls, PxSprite)
public:
    explicit BackgroundGirls(double x = 0, double y = 0);

    bool isPissed = true;
    bool danceDir = false;

    void swapDanceType();
    void dance();
};
