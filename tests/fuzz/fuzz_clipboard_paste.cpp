// Clipboard text comes from any program: the paste step must never crash,
// never keep a line feed, and give valid text or nothing.
//
// Input: 1 byte of prefix length, the prefix, then the clipboard text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "runtime/Trace.h"
#include "source/editors/ClipboardAdd.h"

namespace {
void quiet(std::string_view) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  rt::setTraceSink(&quiet);
  const size_t plen = std::min<size_t>(data[0], size - 1);
  const std::string_view prefix(reinterpret_cast<const char*>(data + 1), plen);
  const std::string_view clip(reinterpret_cast<const char*>(data + 1 + plen), size - 1 - plen);
  const std::string added = clipboardadd::clipboardAdd(prefix, clip);
  const std::string appended = clipboardadd::clipboardAppend(prefix, clip);
  const std::string pasted = clipboardadd::pasteable(clip);
  if (appended.compare(0, prefix.size(), prefix) != 0) std::abort();
  if (appended.substr(prefix.size()) != pasted) std::abort();
  if (pasted.find('\n') != std::string::npos) std::abort();
  if (!added.ends_with(pasted) || added.size() + 1 < appended.size()) std::abort();
  rt::setTraceSink(nullptr);
  return 0;
}
