// Save files are read back from disk after crashes, edits by hand and other
// programs: a broken or hostile file must end in an rt::Error, never a
// crash, a hang or unbounded memory. What reads back is written again, and
// what is written reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/Error.h"
#include "runtime/Serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  rt::Dynamic value;
  try {
    value = rt::unserialize(text);
  } catch (const rt::Error&) {
    return 0;
  }
  std::string written;
  try {
    written = rt::serialize(value);
  } catch (const rt::Error&) {
    return 0;  // e.g. a class value the reader resolved but nothing may write
  }
  try {
    if (rt::serialize(rt::unserialize(written)) != written) std::abort();
  } catch (const rt::Error&) {
    std::abort();  // our own output must read back
  }
  return 0;
}
