#pragma once
// The fixed table of achievements, which of them are unlocked and the one
// counter an achievement needs. Gameplay decides when a tag is earned; the
// toast saves the unlock with the settings; loadAchievements reads it back
// once at start-up.
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

class Achievements : public rt::Object {
    PX_CLASS(Achievements, rt::Object)
public:
    // Sixteen rows of [name, description, save tag, hidden]; a row's index
    // is also its icon's frame in "achievementgrid".
    static rt::Ref<rt::Array> achievementsStuff;
    // Achievement tag to whether it is unlocked.
    static rt::Ref<rt::Map> achievementsMap;
    // Kept by gameplay; saved with the settings.
    static int32_t henchmenDeath;

    // Marks the tag unlocked and plays "confirmMenu" at 0.7. Saves nothing:
    // the toast saves the settings when it opens.
    static void unlockAchievement(const std::string& name);
    // True only for a tag the map holds as true.
    static bool isAchievementUnlocked(const std::string& name);
    // The row holding that tag; -1 for none.
    static int32_t getAchievementIndex(const std::string& name);
    // Reads the unlocks and the counter back from the main save slot.
    static void loadAchievements();

    // The built-in table, made afresh (the static starts as one of these).
    static rt::Ref<rt::Array> builtInTable();

private:
    Achievements() = default;
};
