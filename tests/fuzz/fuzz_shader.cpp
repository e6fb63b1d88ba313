// Mod shaders are scanned for their parameters before any GL sees them:
// any source must give parameters and inputs with one entry per name, each
// found again by name, in time linear in the source.
//
// Input: the fragment source, then after the first 0 byte the vertex source.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "platform/display/Shader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t split = all.find('\0');
  const std::string fragment(all.substr(0, split));
  const std::string vertex(split == std::string_view::npos ? std::string_view() : all.substr(split + 1));
  auto shader = rt::make<platform::Shader>(fragment, vertex);
  std::set<std::string> names;
  for (const auto& p : shader->parameters()) {
    if (!names.insert(p->name).second || shader->parameter(p->name) != p.get()) std::abort();
  }
  names.clear();
  for (const auto& i : shader->inputs()) {
    if (!names.insert(i->name).second || shader->input(i->name) != i.get()) std::abort();
  }
  return 0;
}
