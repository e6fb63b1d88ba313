#pragma once
// STAND-IN for the achievements, which are not built yet: the unlock map
// and the henchmen counter the settings save carries, and the two calls
// gameplay makes on them. The real class replaces this one in place (same
// path, same registered name) with the table and the loading.
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

class Achievements : public rt::Object {
    PX_CLASS(Achievements, rt::Object)
public:
    // Achievement tag to whether it is unlocked.
    static rt::Ref<rt::Map> achievementsMap;
    // Kept by gameplay; saved with the settings.
    static int32_t henchmenDeath;

    // Marks the tag unlocked and plays "confirmMenu" at 0.7. Saves nothing:
    // the toast saves the settings when it opens.
    static void unlockAchievement(const std::string& name);
    // True only for a tag the map holds as true.
    static bool isAchievementUnlocked(const std::string& name);

private:
    Achievements() = default;
};
