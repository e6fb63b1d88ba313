// Mods ship JSON of every kind (charts, characters, weeks): a hostile or
// broken file must end in a ParseError, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/Error.h"
#include "runtime/Json.h"

namespace {

// What a read gives: the value written back, or the fault and its place.
std::string outcome(const std::function<rt::Dynamic()>& read) {
  try {
    return rt::Json::stringify(read());
  } catch (const rt::JsonError& e) {
    const std::string what = e.what();
    return "fault at " + std::to_string(e.offset) + what.substr(what.find(": Invalid"));
  } catch (const rt::Error& e) {
    return std::string("error ") + e.what();
  }
}

} // namespace

// A file's text read in its own storage (no room after it) must read as
// its copy does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string copied = outcome([&] { return rt::Json::parseFile(text, "f"); });
  const std::string inPlace = outcome([&] {
    std::string own(text);
    own.shrink_to_fit();
    return rt::Json::parseFileInPlace(std::move(own), "f");
  });
  if (copied != inPlace) __builtin_trap();
  return 0;
}
