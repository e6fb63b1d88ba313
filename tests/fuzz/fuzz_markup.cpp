// Scripts mark up text with their own markers: any input and any rules must
// end in a text whose format ranges lie inside it (or in an rt::Error),
// and the baked picture must stay inside its bitmap.
//
// Input: 1 byte (rule count, field width), then per rule 1 byte (bit 0: no
// format, bits 1-2: marker length 0..3, bits 3-7: colour) and the marker's
// bytes, then the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/text/PxTextFormat.h"
#include "pixie/text/PxTextFormatMarkerPair.h"
#include "runtime/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    PxG::staticInit();
    PxG::cameras = rt::make<CameraFrontEnd>();
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  const int ruleCount = data[0] % 5;
  size_t pos = 1;
  auto rules = rt::make<rt::Array>();
  for (int r = 0; r < ruleCount && pos < size; ++r) {
    const uint8_t flags = data[pos++];
    const size_t length = std::min<size_t>((flags >> 1) & 3, size - pos);
    std::string marker(reinterpret_cast<const char*>(data + pos), length);
    pos += length;
    rt::Ref<PxTextFormat> format;
    if (!(flags & 1)) format = rt::make<PxTextFormat>(0xFF000000u | (uint32_t(flags >> 3) * 0x081018u));
    rules->push(rt::Dynamic(rt::make<PxTextFormatMarkerPair>(format, marker)));
  }
  const std::string input(reinterpret_cast<const char*>(data + pos), size - pos);
  auto text = rt::make<PxText>(0, 0, (data[0] / 5) * 4, "", 8);
  try {
    text->applyMarkup(input, rules);
    text->regenGraphic();
  } catch (const rt::Error&) {
  }
  text->destroy();
  return 0;
}
