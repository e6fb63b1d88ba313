// Action-set files are JSON from outside: whatever shape they have, reading
// them into a manager and writing it back must not crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pixie/input/actions/PxActionManager.h"
#include "runtime/Error.h"
#include "runtime/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  rt::Dynamic value;
  try {
    value = rt::Json::parse(text);
  } catch (const rt::Error&) {
    return 0;
  }
  rt::Ref<PxActionSet> set = PxActionSet::fromJson(value);
  if (set) (void)set->toJson();
  auto manager = rt::make<PxActionManager>();
  manager->initFromJson(value);
  (void)manager->exportToJson();
  manager->destroy();
  return 0;
}
