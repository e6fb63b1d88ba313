/*
 * Builds a two-sided dance from one atlas prefix and swaps sides on request. The stepping is
 * shared with the other crowd prop through addCrowdDance and playCrowdDance, while danceDir holds
 * the side between calls.
 */
#include "source/BackgroundDancer.h"

#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "source/BackgroundGirls.h"
#include "source/ClientPrefs.h"
#include "source/Paths.h"

BackgroundDancer::BackgroundDancer(double x, double y) : PxSprite(x, y) {
    set_frames(Paths::getSparrowAtlas(std::string("limo/limoDancer")));
    // The prefix's 30 frames are split in half: 0 to 14 for the left, 15 to 29 for the right.
    addCrowdDance(*animation, "danceLeft", "bg dancer sketch PINK", 0, 14);
    addCrowdDance(*animation, "danceRight", "bg dancer sketch PINK", 15, 29);
    animation->play(std::string("danceLeft"));
    antialiasing = ClientPrefs::globalAntialiasing;
}

void BackgroundDancer::dance() { danceDir = playCrowdDance(*animation, danceDir); }

PX_REGISTER(BackgroundDancer, "BackgroundDancer") {
    r.field("danceDir", &BackgroundDancer::danceDir);
    r.method("dance", &BackgroundDancer::dance);
    r.constructor<double, double>({rt::Dynamic(0), rt::Dynamic(0)});
}
