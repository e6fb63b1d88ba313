// Scripts and data files give colours as text: any input must parse to a
// colour or to nothing, and a colour that parsed reads back from its own
// hexadecimal form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pixie/util/PxColor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<uint32_t> color = PxColor::fromString(text);
  if (color && PxColor::fromString(PxColor::toHexString(*color)) != color) std::abort();
  return 0;
}
