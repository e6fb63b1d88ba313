/*
 * Holds the dance steps shared by the crowd props, and a crowd that can switch between two
 * animation sets. Both sets are registered under the same two names, so dance() works without
 * knowing which set is in use. The side lives in the caller: playCrowdDance takes the old one and
 * returns the new one to be stored.
 */
#include "source/BackgroundGirls.h"

#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "source/ClientPrefs.h"
#include "source/Paths.h"

void addCrowdDance(PxAnimationController& animation, const std::string& name, const std::string& prefix, int first,
                   int last) {
    auto indices = rt::make<rt::Array>();
    // Both ends are included, so 0 to 13 gives 14 frames.
    for (int i = first; i <= last; ++i) indices->push(rt::Dynamic(i));
    animation.addByIndices(name, prefix, indices, "", 24, false);
}

bool playCrowdDance(PxAnimationController& animation, bool danceDir) {
    danceDir = !danceDir;
    // Forced, so the dance restarts from its beginning even if that animation is still running.
    animation.play(std::string(danceDir ? "danceRight" : "danceLeft"), true);
    return danceDir;
}

BackgroundGirls::BackgroundGirls(double x, double y) : PxSprite(x, y) {
    set_frames(Paths::getSparrowAtlas(std::string("weeb/bgFreaks")));
    // isPissed starts true, so this first swap flips it to false and picks the normal set. It also
    // leaves danceDir true, so the next dance() plays "danceLeft".
    swapDanceType();
    animation->play(std::string("danceLeft"));
    antialiasing = ClientPrefs::globalAntialiasing;
}

void BackgroundGirls::swapDanceType() {
    isPissed = !isPissed;
    const std::string prefix = isPissed ? "BG fangirls dissuaded" : "BG girls group";
    // Frame 14 of a set belongs to neither dance.
    addCrowdDance(*animation, "danceLeft", prefix, 0, 13);
    addCrowdDance(*animation, "danceRight", prefix, 15, 29);
    dance();
}

void BackgroundGirls::dance() { danceDir = playCrowdDance(*animation, danceDir); }

PX_REGISTER(BackgroundGirls, "BackgroundGirls") {
    using G = BackgroundGirls;
    r.field("isPissed", &G::isPissed);
    r.field("danceDir", &G::danceDir);
    r.method("swapDanceType", &G::swapDanceType);
    r.method("dance", &G::dance);
    r.constructor<double, double>({rt::Dynamic(0), rt::Dynamic(0)});
}
