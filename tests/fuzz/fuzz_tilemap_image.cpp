// A tile map can be read from an image: any bytes must either decode to a
// bitmap whose pixels become a grid of the bitmap's size, or decode to
// nothing. On the base tilemap the load stops at its graphics with that
// one message, the converted grid in place. The size of the input picks
// the auto-tiling mode and whether black or white are the walls.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pixie/tile/PxBaseTilemap.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using platform::BitmapData;
  // A 256-pixel side keeps the map's text under a megabyte.
  BitmapData::setMaxSide(256);
  std::string error;
  rt::Ref<BitmapData> bitmap = BitmapData::fromBytes(data, size, false, &error);
  if (!bitmap) return 0;
  const auto mode = static_cast<PxTilemapAutoTiling>(size % 4);
  auto map = rt::make<PxBaseTilemap>();
  try {
    map->loadMapFromGraphic(rt::Dynamic(bitmap), (size & 4) != 0, 1, nullptr, {}, 0, 0, mode);
  } catch (const rt::Error& e) {
    if (std::string_view(e.what()) != "cacheGraphics must be implemented") std::abort();
  }
  if (map->widthInTiles != bitmap->width() || map->heightInTiles != bitmap->height() ||
      map->totalTiles != bitmap->width() * bitmap->height() || map->_data.size() != size_t(map->totalTiles))
    std::abort();
  for (int32_t v : map->_data)
    if (v < 0 || v > 47) std::abort();
  return 0;
}
