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
// `map_features_at_side` are the only addressing of it.
struct BattleMap {
  std::string name;
  std::vector<std::uint8_t> terrain;  // elevation per hex, index column + row * width
  std::vector<std::vector<std::uint16_t>> features;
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

  bool operator==(const BattleMap&) const = default;
};

// Reads a MAP file (with or without the editor's 20-byte prefix).
FormatResult<BattleMap> map_read(Bytes data);

// Why a map cannot be written so that map_read reads it back.
struct MapWriteError {
  std::string msg;
  bool operator==(const MapWriteError&) const = default;
};

// Writes a MAP file; the 20-byte prefix only when an identifier is given.
// A map whose size is outside 1..255, whose name does not fit its 16-bit
// length, or whose grids do not match its size is refused rather than written.
tl::expected<std::vector<std::uint8_t>, MapWriteError> map_write(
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

// The reader step for one cell: a u16 count and that many u16 codes.
FormatResult<std::vector<std::uint16_t>> map_feature_codes_read(ByteReader& reader);

}  // namespace tolvaran
