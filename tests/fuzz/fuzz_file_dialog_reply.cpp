// What a desktop dialog program prints is outside text: a reply counts
// only as one absolute UTF-8 path without control characters, and a name
// offered to a dialog never names a folder, whatever the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/FileReference.h"

namespace {

bool validUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    i += n;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (std::optional<std::string> path = platform::acceptDialogReply(text)) {
    if (path->empty() || (*path)[0] != '/') std::abort();
    for (unsigned char c : *path)
      if (c < 0x20 || c == 0x7F) std::abort();
    if (!validUtf8(*path)) std::abort();
    if (text.compare(0, path->size(), *path) != 0) std::abort();
  }
  const std::string plain = platform::plainFileName(text);
  for (unsigned char c : plain)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) std::abort();
  for (const std::vector<std::string>& argv :
       {platform::zenityCommand({platform::FileDialogRequest::Kind::Save, plain, {}}),
        platform::kdialogCommand({platform::FileDialogRequest::Kind::Save, plain, {}})}) {
    // The offered name travels whole inside one argument.
    bool whole = plain.empty();
    for (const std::string& arg : argv) whole |= arg.find(plain) != std::string::npos;
    if (argv.empty() || !whole) std::abort();
  }
  return 0;
}
