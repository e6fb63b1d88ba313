// Unlocks are read back from a save file that hand edits and other versions
// of the game may have left in any shape: whatever the slot decodes to, the
// achievement keys must give a usable map and counter, never a crash or an
// exception.
//
// Input: a save file's text; its fields become the main slot's data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "FuzzDataFolder.h"
#include "pixie/PxG.h"
#include "pixie/util/PxSave.h"
#include "runtime/Error.h"
#include "runtime/Serializer.h"
#include "runtime/Trace.h"
#include "source/Achievements.h"

namespace {

void useOwnDataFolder() {
  fuzz::useOwnDataFolder("achievements", [] {
    PxG::save = rt::make<PxSave>();
    if (!PxG::save->bind("tamblo", rt::Dynamic("mosswick99"))) std::abort();
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  useOwnDataFolder();
  rt::Dynamic decoded;
  try {
    decoded = rt::unserialize(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const rt::Error&) {
    return 0;
  }
  rt::Anon& slot = *PxG::save->data;
  while (slot.size() > 0) slot.remove(std::string(slot.fields().front().first));
  if (const rt::Anon* fields = decoded.asAnon())
    for (const auto& [name, value] : fields->fields()) slot.set(name, value);

  Achievements::achievementsMap = rt::make<rt::Map>();
  Achievements::henchmenDeath = 0;
  Achievements::loadAchievements();  // an exception escaping here is a finding

  if (!Achievements::achievementsMap) std::abort();
  // Whatever came back, asking about it and unlocking more must work.
  Achievements::achievementsMap->forEach([](const rt::Dynamic& key, const rt::Dynamic&) {
    if (key.isString()) (void)Achievements::isAchievementUnlocked(key.asString());
    return true;
  });
  Achievements::achievementsMap->set(rt::Dynamic("hype"), rt::Dynamic(true));
  if (!Achievements::isAchievementUnlocked("hype")) std::abort();
  return 0;
}
