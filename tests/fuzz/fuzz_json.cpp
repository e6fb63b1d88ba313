// Mods ship JSON of every kind (charts, characters, weeks): a hostile or
// broken file must end in a ParseError, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/Error.h"
#include "runtime/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    rt::Dynamic value = rt::Json::parse(text);
    (void)value;
  } catch (const rt::Error&) {
  }
  return 0;
}
