// Save files are read back from disk after crashes, edits by hand and other
// programs: a broken or hostile file must end in an rt::Error, never a
// crash, a hang or unbounded memory. What reads back is written again, and
// what is written reads back.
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
  // What we write must read back. Floats are written with 15 significant
  // digits, so a first rewrite may merge map keys that differed further
  // down; from the second generation on, the text must be a fixed point.
  std::string written;
  try {
    written = rt::serialize(value);
  } catch (const rt::Error&) {
    return 0;  // e.g. a class value the reader resolved but nothing may write
  }
  try {
    std::string second = rt::serialize(rt::unserialize(written));
    if (rt::serialize(rt::unserialize(second)) != second) std::abort();
  } catch (const rt::Error&) {
    std::abort();
  }
  return 0;
}
