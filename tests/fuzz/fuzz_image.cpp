// Mods bring their own images: any bytes must decode to a whole bitmap of
// the size the file declares or to nothing, never read outside the input or
// hand back pixels the file did not hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/bitmap/BitmapData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using platform::BitmapData;
  // Small enough that deflate's 1000:1 ratio cannot blow the RSS limit.
  BitmapData::setMaxSide(1024);
  std::string error;
  rt::Ref<BitmapData> bitmap = BitmapData::fromBytes(data, size, (size & 1) != 0, &error);
  if (!bitmap) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (bitmap->width() <= 0 || bitmap->height() <= 0 || bitmap->width() > 1024 || bitmap->height() > 1024)
    std::abort();
  // Reads every pixel, so uninitialised memory shows under MSan and a
  // short buffer under ASan.
  uint32_t sum = 0;
  for (int y = 0; y < bitmap->height(); ++y)
    for (int x = 0; x < bitmap->width(); ++x) sum += bitmap->getPixel32(x, y);
  volatile uint32_t keep = sum;
  (void)keep;
  return 0;
}
