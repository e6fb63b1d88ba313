#include "source/Achievements.h"

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/audio/Sound.h"
#include "source/Paths.h"

rt::Ref<rt::Map> Achievements::achievementsMap = rt::make<rt::Map>();
int32_t Achievements::henchmenDeath = 0;

void Achievements::unlockAchievement(const std::string& name) {
    // A script may have cleared the map; unlocking still has to stick.
    if (!achievementsMap) achievementsMap = rt::make<rt::Map>();
    achievementsMap->set(rt::Dynamic(name), rt::Dynamic(true));
    if (PxG::sound)
        if (auto sound = Paths::sound(std::string("confirmMenu"))) PxG::sound->play(rt::Dynamic(sound.get()), 0.7);
}

bool Achievements::isAchievementUnlocked(const std::string& name) {
    return achievementsMap && achievementsMap->get(rt::Dynamic(name)).asBool();
}

PX_REGISTER(Achievements, "Achievements") {
    r.staticOnly();
    r.staticField("achievementsMap", &Achievements::achievementsMap);
    r.staticField("henchmenDeath", &Achievements::henchmenDeath);
    r.staticMethod("unlockAchievement", &Achievements::unlockAchievement);
    r.staticMethod("isAchievementUnlocked", &Achievements::isAchievementUnlocked);
}
