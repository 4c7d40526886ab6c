#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <initializer_list>
#include <string>
#include <vector>

#include "formats/map.h"
#include "testkit/bytes.h"

namespace tolvaran::testkit {

// A synthetic MAP file, written field by field (independently of map_write).
// Terrain defaults to 1 per hex and every feature cell to empty.
struct MapBuilder {
  std::string name = "Test Map";  // bytes as given
  std::uint8_t width = 2;
  std::uint8_t height = 2;
  std::uint16_t hex_number_base = 1000;
  std::uint16_t art_variant = 0;
  std::optional<std::array<std::uint8_t, 16>> prefix_id;  // the editor's 20-byte prefix
  std::vector<std::uint8_t> terrain;                      // empty: all 1
  std::vector<std::vector<std::uint16_t>> cells;          // empty: all empty; else row-major

  MapBuilder& size(std::uint8_t w, std::uint8_t h) {
    width = w, height = h;
    return *this;
  }
  // Puts codes into the cell of grid row r and grid column c.
  MapBuilder& cell(std::size_t r, std::size_t c, std::vector<std::uint16_t> codes);

  std::size_t cell_count() const { return (4u * height + 1) * (2u * width + 2); }
  ByteVec build() const;
};

// Appends codes to a grid cell of a map (from `map_hex_cell` or
// `map_side_cell`); nothing when the cell is none.
void add_features(BattleMap& map, std::optional<std::uint64_t> cell, std::initializer_list<std::uint16_t> codes);

}  // namespace tolvaran::testkit
