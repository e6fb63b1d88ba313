#pragma once
// STAND-IN for the achievements, which are not built yet: only the two
// values the settings save carries. The real class replaces this one in
// place (same path, same registered name).
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <cstdint>

class Achievements : public rt::Object {
    PX_CLASS(Achievements, rt::Object)
public:
    // Achievement tag to whether it is unlocked.
    static rt::Ref<rt::Map> achievementsMap;
    // Kept by gameplay; saved with the settings.
    static int32_t henchmenDeath;

private:
    Achievements() = default;
};
