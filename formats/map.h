#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/byte_reader.h"

namespace tolvaran {

// A hex battle map. Hexes are a column and a row from 0; odd columns sit half a
// hex lower. The feature grid has (4 * height + 1) rows of (2 * width + 2)
// cells, each a list of 16-bit feature codes; `map_features_at_hex` and
// `map_features_at_side` are the only addressing of it, `map_set_features`
// the only change to it.
//
// The grid is stored flat so that copying a map (every copy of a battle
// holds one) costs a few allocations, not one per cell: cell i's codes are
// feature_codes[feature_starts[i] .. feature_starts[i + 1]). A map from
// `map_read` or `map_new` has one start per cell plus the end, and no codes
// beyond the last cell's.
struct BattleMap {
  std::string name;
  std::vector<std::uint8_t> terrain;  // elevation per hex, index column + row * width
  std::vector<std::uint16_t> feature_codes;
  std::vector<std::uint32_t> feature_starts;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint16_t hex_number_base = 1000;
  std::uint16_t art_variant = 0;  // 2 selects the first game's green terrain art
  // Rule settings of a battle's copy; never stored in the file.
  std::uint8_t feature_costs = 0;   // 1: the third game's movement and terrain model
  std::uint8_t road_moves = 0;      // 1: road-to-road steps cost 1 in the older model
  std::uint8_t elevation_mode = 2;  // how level changes cost movement (0, 1, 2)

  std::uint64_t grid_columns() const { return 2 * width + 2; }
  std::uint64_t grid_rows() const { return 4 * height + 1; }
  std::uint64_t grid_cells() const { return grid_rows() * grid_columns(); }

  bool operator==(const BattleMap&) const = default;
};

// Reads a MAP file (with or without the editor's 20-byte prefix).
FormatResult<BattleMap> map_read(Bytes data);

// Where the editor's prefix holds the map's 16-byte identifier (a u32 0,
// then the identifier): the offset of the identifier in a file that
// map_read reads with the prefix; none for a map without one.
std::optional<std::uint64_t> map_identifier_offset(Bytes data);

// Writes a MAP file; the 20-byte prefix only when an identifier is given.
// A map whose size is outside 1..255, whose name does not fit its 16-bit
// length, whose grids do not match its size or which holds more than 65535
// codes in one cell is refused rather than written.
WriteResult<std::vector<std::uint8_t>> map_write(
    const BattleMap& map, std::optional<std::array<std::uint8_t, 16>> identifier = std::nullopt);

// A blank map: terrain 1 everywhere, no features, hex-number base 1000.
BattleMap map_new(std::string name, std::uint64_t width, std::uint64_t height);

// Feature codes of a hex's centre cell; empty outside the grid.
std::span<const std::uint16_t> map_features_at_hex(const BattleMap& map, std::int64_t x, std::int64_t y);

// Feature codes of side `side` (0 north, 1 north-east, 2 south-east, 3 south,
// 4 south-west, 5 north-west) of a hex; empty outside the grid.
std::span<const std::uint16_t> map_features_at_side(const BattleMap& map, std::int64_t x, std::int64_t y,
                                                    int side);

// The cell index the look-ups use, or nothing outside the grid; for editors
// that change a cell's codes.
std::optional<std::uint64_t> map_hex_cell(const BattleMap& map, std::int64_t x, std::int64_t y);
std::optional<std::uint64_t> map_side_cell(const BattleMap& map, std::int64_t x, std::int64_t y, int side);

// Replaces the codes of grid cell `cell` (from `map_hex_cell` or
// `map_side_cell`) with `codes`; `codes` may be a view of the map's own
// codes. False, with the map unchanged, when the cell lies outside the grid
// or the map would hold more codes than its 32-bit starts can address.
bool map_set_features(BattleMap& map, std::uint64_t cell, std::span<const std::uint16_t> codes);

}  // namespace tolvaran
