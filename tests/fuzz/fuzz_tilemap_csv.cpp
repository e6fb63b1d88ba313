// Comma-separated tile maps come from mods and scripts: any text must load
// as a whole grid or fail with the loader's own message about the entry it
// could not read, never crash or leave a grid whose size disagrees with its
// counts. The first byte picks the auto-tiling mode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pixie/tile/GridTilemap.h"
#include "runtime/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto mode = static_cast<PxTilemapAutoTiling>(data[0] % 4);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  auto map = rt::make<tiletest::GridTilemap>();
  try {
    map->loadMapFromCSV(text, {}, 8, 8, mode);
  } catch (const rt::Error& e) {
    if (std::string_view(e.what()).starts_with("String in row ")) return 0;
    std::abort();
  }
  const int64_t cells = int64_t(map->widthInTiles) * map->heightInTiles;
  if (cells != map->totalTiles || map->_data.size() != size_t(cells)) std::abort();
  const int32_t highest = mode == PxTilemapAutoTiling::OFF    ? INT32_MAX
                          : mode == PxTilemapAutoTiling::FULL ? 47
                                                              : 16;
  for (int32_t v : map->_data)
    if (v < 0 || v > highest) std::abort();
  // Reads and writes at and past every edge stay inside the list.
  const int32_t w = map->widthInTiles, h = map->heightInTiles;
  for (int32_t y : {-1, 0, h - 1, h})
    for (int32_t x : {-1, 0, w - 1, w}) {
      const bool inside = x >= 0 && y >= 0 && x < w && y < h;
      if (map->setTile(x, y, 1, false) != inside) std::abort();
      if ((x < 0 || y < 0) && map->getTile(x, y) != 0) std::abort();
    }
  volatile size_t keep = map->getData(true).size();
  (void)keep;
  return 0;
}
