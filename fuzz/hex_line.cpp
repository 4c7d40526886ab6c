#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/hex_grid.h"

// Hexes reach the rules from scripts, saves and the peer: any coordinates on
// any map size give a bounded walk from the start to the target.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 18) return 0;
  std::int32_t v[4];
  std::memcpy(v, data, sizeof v);
  const std::uint64_t width = data[16] + 1u;
  const std::uint64_t height = data[17] + 1u;
  const tolvaran::Hex from{v[0], v[1]};
  const tolvaran::Hex to{v[2], v[3]};
  const auto line = tolvaran::hex_line(width, height, from, to);
  if (line.empty() || line.front() != from || line.back() != to) std::abort();
  if (line.size() > 2 * width + 2 * height + 1) std::abort();
  (void)tolvaran::hex_distance(from, to);
  for (int side = 0; side < 6; ++side) (void)tolvaran::hex_neighbour(from, side);
  return 0;
}
