// Mods ship JSON of every kind (charts, characters, weeks): a hostile or
// broken file must end in a ParseError, never a crash or a hang. Plain
// JSON goes through a quick reader that hands anything unsure back to the
// library's; with comments allowed the library reads all of it. For a text
// with no "/" the two must agree on the value (kinds and bits) or on the
// error, word for word.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/Error.h"
#include "runtime/Json.h"

namespace fuzz_json {

std::string described(const rt::Dynamic& v) {
  switch (v.kind()) {
  case rt::Kind::Int: return "i" + std::to_string(v.asInt());
  case rt::Kind::Float: {
    const double f = v.asFloat();
    uint64_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return "f" + std::to_string(bits);
  }
  case rt::Kind::String: return "s" + std::to_string(v.asString().size()) + ":" + v.asString();
  case rt::Kind::Array: {
    std::string out = "[";
    for (const rt::Dynamic& item : v.asArray()->items) out += described(item) + ",";
    return out + "]";
  }
  case rt::Kind::Object: {
    std::string out = "{";
    for (const auto& [key, value] : v.asAnon()->fields())
      out += std::to_string(key.size()) + ":" + key + "=" + described(value) + ",";
    return out + "}";
  }
  default: return v.toString();
  }
}

std::string outcome(std::string_view text, const rt::Json::ReadOptions& options) {
  try {
    return described(rt::Json::parse(text, options));
  } catch (const rt::JsonError& e) {
    return std::string("error: ") + e.what();
  } catch (const rt::Error& e) {
    return std::string("other: ") + e.what();
  }
}

} // namespace fuzz_json

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string quick = fuzz_json::outcome(text, {});
  if (text.find('/') == std::string_view::npos) {
    rt::Json::ReadOptions library;
    library.comments = true;
    if (fuzz_json::outcome(text, library) != quick) __builtin_trap();
  }
  return 0;
}
