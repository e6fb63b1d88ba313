// Settings are read back from save files that hand edits, crashes and other
// versions of the game may have left in any shape: whatever the slots
// decode to, values of the wrong kind must leave defaults behind, never a
// crash, an exception or a setting no screen can show.
//
// Input: a save file's text; its fields become the main slot's data and its
// "customControls" field the bindings slot's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "FuzzDataFolder.h"
#include "pixie/PxG.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "runtime/Error.h"
#include "runtime/Serializer.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/PlayerSettings.h"

namespace {

void useOwnDataFolder() {
  fuzz::useOwnDataFolder("prefs", [] {
    PxG::sound = rt::make<SoundFrontEnd>();
    PlayerSettings::init();
  });
}

void fill(rt::Anon& slot, const rt::Anon* from) {
  while (slot.size() > 0) slot.remove(std::string(slot.fields().front().first));
  if (from)
    for (const auto& [name, value] : from->fields()) slot.set(name, value);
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
  ClientPrefs::staticInit();
  ClientPrefs::keyBinds = ClientPrefs::builtInKeyBinds();
  PxG::save = rt::make<PxSave>();
  auto controls = rt::make<PxSave>();
  if (!PxG::save->bind("tamblo", rt::Dynamic("mosswick99")) || !controls->bind("controls_v2", rt::Dynamic("mosswick99")))
    std::abort();
  fill(*PxG::save->data, decoded.asAnon());
  auto bindings = rt::newAnon({{"customControls", decoded.field("customControls")}});
  fill(*controls->data, bindings.asAnon());
  ClientPrefs::loadPrefs();  // an rt::Error escaping here is a finding

  if (ClientPrefs::framerate <= 0) std::abort();
  if (!ClientPrefs::keyBinds || !ClientPrefs::arrowHSV || !ClientPrefs::comboOffset) std::abort();
  return 0;
}
