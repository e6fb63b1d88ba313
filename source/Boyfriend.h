#pragma once
// The player's character: a Character made mirrored, whose sing hold timer
// runs while a sing animation shows (gameplay's key handling ends the sing
// from it), whose finished misses fall back to the idle pose, and whose
// death animation loops once the game-over screen says so.
#include "source/Character.h"

class Boyfriend : public Character {
    PX_CLASS(Boyfriend, Character)
public:
    explicit Boyfriend(double x = 0, double y = 0, const std::string& character = "bf");

    // Set by the game-over screen when "firstDeath" has finished: lets it
    // go on to "deathLoop".
    bool startedDeath = false;

    void update(double elapsed) override;
};
