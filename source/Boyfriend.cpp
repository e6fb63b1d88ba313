/*
 * Adds the player's own animation rules on top of Character: timing sings, ending misses and
 * continuing the death. They run before the base update, which then applies the shared rules to
 * whatever animation is showing by that point.
 */
#include "source/Boyfriend.h"

#include "pixie/animation/PxAnimationController.h"
#include "runtime/Text.h"

namespace {
// A finished miss goes back to the idle pose this far in, mid-bob.
constexpr int32_t kIdleFrameAfterMiss = 10;
} // namespace

Boyfriend::Boyfriend(double x, double y, const std::string& character) : Character(x, y, character, true) {}

void Boyfriend::update(double elapsed) {
    if (!debugMode && animation->get_curAnim()) {
        const std::string name = currentAnimName();
        // Character::update counts this timer only for characters that are not the player, so the
        // time is not added twice.
        if (rt::startsWith(name, "sing")) holdTimer += elapsed;
        else holdTimer = 0;
        if (rt::endsWith(name, "miss") && currentAnimFinished()) playAnim("idle", true, false, kIdleFrameAfterMiss);
        if (name == "firstDeath" && currentAnimFinished() && startedDeath) playAnim("deathLoop");
    }
    Character::update(elapsed);
}

PX_REGISTER(Boyfriend, "Boyfriend") {
    r.field("startedDeath", &Boyfriend::startedDeath);
    r.constructor<double, double, std::string>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(std::string("bf"))});
}
