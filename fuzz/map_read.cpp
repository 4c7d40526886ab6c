#include <cstddef>
#include <cstdint>

#include "formats/map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto map = tolvaran::map_read(tolvaran::Bytes(data, size));
  if (!map) {
    (void)map.error().text();
    return 0;
  }
  // Every hex and side look-up stays inside the grid.
  for (std::int64_t x = -1; x <= static_cast<std::int64_t>(map->width); ++x) {
    for (std::int64_t y = -1; y <= static_cast<std::int64_t>(map->height); ++y) {
      (void)tolvaran::map_features_at_hex(*map, x, y);
      for (int s = 0; s < 6; ++s) (void)tolvaran::map_features_at_side(*map, x, y, s);
    }
  }
  // The map writes back to a file that reads as the same map.
  auto bytes = tolvaran::map_write(*map);
  if (!bytes) __builtin_trap();
  auto again = tolvaran::map_read(*bytes);
  if (!again || *again != *map) __builtin_trap();
  return 0;
}
