#include "source/Achievements.h"

rt::Ref<rt::Map> Achievements::achievementsMap = rt::make<rt::Map>();
int32_t Achievements::henchmenDeath = 0;

PX_REGISTER(Achievements, "Achievements") {
    r.staticOnly();
    r.staticField("achievementsMap", &Achievements::achievementsMap);
    r.staticField("henchmenDeath", &Achievements::henchmenDeath);
}
