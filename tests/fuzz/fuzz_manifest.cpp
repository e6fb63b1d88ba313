// Asset manifests come with mods: any text must end in a manifest or an
// rt::Error, every entry kept must stay inside its library's folder, and
// what is written back must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/assets/Manifest.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    rt::setTraceSink([](std::string_view) {});  // dropped entries are traced
    return true;
  }();
  (void)quiet;
  platform::Manifest manifest;
  try {
    manifest = platform::Manifest::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const rt::Error&) {
    return 0;
  }
  for (const platform::AssetEntry& e : manifest.assets)
    if (e.id.empty() || (e.path.empty() && e.resource.empty()) ||
        (!e.path.empty() && !platform::isContainedRelativePath(e.path)))
      std::abort();
  try {
    if (!(platform::Manifest::parse(manifest.toJson()) == manifest)) std::abort();
  } catch (const rt::Error&) {
    std::abort();
  }
  return 0;
}
