/*
 * Writes a synthetic battle-map file field by field, and appends feature codes to a decoded map's
 * cells.
 */
#include "testkit/map_builder.h"

namespace tolvaran::testkit {

// On first use the cell list is sized to cell_count, so unset cells stay empty. The row stride is
// 2 * width + 2, so on a 2 x 2 map cell (1, 3) is entry 9. at throws if the index is past the end.
MapBuilder& MapBuilder::cell(std::size_t r, std::size_t c, std::vector<std::uint16_t> codes) {
  if (cells.empty()) cells.resize(cell_count());
  cells.at(r * (2u * width + 2) + c) = std::move(codes);
  return *this;
}

ByteVec MapBuilder::build() const {
  ByteWriter w;
  if (prefix_id) w.u32(0).bytes(*prefix_id);
  w.u16(static_cast<std::uint16_t>(name.size())).raw(name);
  w.u8(width).u8(height).u16(hex_number_base).u16(art_variant);
  if (terrain.empty()) {
    w.fill(static_cast<std::size_t>(width) * height, 1);
  } else {
    w.bytes(terrain);
  }
  // Each cell is a count followed by its codes. If no cell was ever set, every cell gets a zero
  // count.
  for (std::size_t i = 0; i < cell_count(); ++i) {
    if (cells.empty()) {
      w.u16(0);
      continue;
    }
    w.u16(static_cast<std::uint16_t>(cells[i].size()));
    for (std::uint16_t code : cells[i]) w.u16(code);
  }
  return w.take();
}

void add_features(BattleMap& map, std::optional<std::uint64_t> cell, std::initializer_list<std::uint16_t> codes) {
  // feature_starts has one entry more than there are cells, and cell i spans starts[i] to starts[i
  // + 1]. An index outside that range changes nothing.
  if (!cell || map.feature_starts.empty() || *cell >= map.feature_starts.size() - 1) return;
  std::vector<std::uint16_t> all(map.feature_codes.begin() + map.feature_starts[*cell],
                                 map.feature_codes.begin() + map.feature_starts[*cell + 1]);
  all.insert(all.end(), codes.begin(), codes.end());
  map_set_features(map, *cell, all);
}

}  // namespace tolvaran::testkit
