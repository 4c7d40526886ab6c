#include "formats/map.h"

#include <algorithm>
#include <limits>

#include "formats/byte_writer.h"
#include "formats/text.h"

namespace tolvaran {

namespace {

constexpr std::uint64_t kPrefixSize = 20;

// Grid column and row offsets of the six sides, north first, clockwise.
constexpr std::array<std::int64_t, 6> kSideRow = {-2, -1, 1, 2, 1, -1};
constexpr std::array<std::int64_t, 6> kSideCol = {0, 1, 1, 0, -1, -1};

// The stored arithmetic of the feature grid: rows from 50 on land one grid
// column further right than rows 0..49. Maps written by the editor rely on it,
// so it must not be "corrected". Unsigned, as stored; anything that does not
// fit a signed 32-bit value is outside.
std::optional<std::uint64_t> grid_cell(const BattleMap& map, std::int64_t x, std::int64_t y, std::int64_t dc,
                                       std::int64_t dr) {
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
  if (x < 0 || y < 0 || x > kLimit || y > kLimit) return std::nullopt;
  const std::uint64_t ux = static_cast<std::uint64_t>(x);
  const std::uint64_t uy = static_cast<std::uint64_t>(y);
  const std::int64_t c = static_cast<std::int64_t>((100 * ux + uy) / 50 + 2) + dc;
  const std::int64_t r = static_cast<std::int64_t>(4 * uy + 2 * (ux % 2) + 2) + dr;
  if (c < 0 || r < 0 || c > kLimit || r > kLimit) return std::nullopt;
  const auto uc = static_cast<std::uint64_t>(c);
  const auto ur = static_cast<std::uint64_t>(r);
  if (uc >= map.grid_columns() || ur > 4 * map.height) return std::nullopt;
  const std::uint64_t index = ur * map.grid_columns() + uc;
  if (index >= map.features.size()) return std::nullopt;
  return index;
}

std::span<const std::uint16_t> cell_view(const BattleMap& map, std::optional<std::uint64_t> index) {
  if (!index) return {};
  return map.features[*index];
}

}  // namespace

FormatResult<std::vector<std::uint16_t>> map_feature_codes_read(ByteReader& r) {
  TOLVARAN_TRY(std::uint16_t count, r.u16());
  std::vector<std::uint16_t> codes;
  if (count == 0) return codes;
  // The count is at most 65535, so this reserve is bounded (128 KiB).
  if (r.has(2ull * count)) codes.reserve(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    TOLVARAN_TRY(std::uint16_t code, r.u16());
    codes.push_back(code);
  }
  return codes;
}

FormatResult<BattleMap> map_read(Bytes data) {
  if (data.size() > kPrefixSize && load_u32(data, 0) == 0) data = data.subspan(kPrefixSize);
  ByteReader r(data);
  BattleMap map;
  TOLVARAN_TRY(std::uint16_t name_len, r.u16());
  TOLVARAN_TRY(Bytes name, r.bytes(name_len));
  map.name = latin1_to_string(name);

  const std::uint64_t q = r.pos();
  TOLVARAN_TRY(Bytes dims, r.bytes(2));
  if (dims[0] == 0 || dims[1] == 0) return fail_invalid(q, "zero map dimension");
  map.width = dims[0];
  map.height = dims[1];
  TOLVARAN_TRY(map.hex_number_base, r.u16());
  TOLVARAN_TRY(map.art_variant, r.u16());
  TOLVARAN_TRY(Bytes terrain, r.bytes(map.width * map.height));
  map.terrain.assign(terrain.begin(), terrain.end());

  // At most 1021 x 512 cells (width and height are single bytes); reserve
  // only what the remaining bytes can hold, two bytes a cell at least.
  const std::uint64_t cells = map.grid_rows() * map.grid_columns();
  map.features.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(cells, r.remaining() / 2)));
  for (std::uint64_t i = 0; i < cells; ++i) {
    TOLVARAN_TRY(auto codes, map_feature_codes_read(r));
    map.features.push_back(std::move(codes));
  }
  if (!r.at_end()) return fail_invalid(r.pos(), "trailing bytes after feature grid");
  map.feature_costs = 0;
  map.road_moves = 0;
  map.elevation_mode = 2;
  return map;
}

tl::expected<std::vector<std::uint8_t>, MapWriteError> map_write(
    const BattleMap& map, std::optional<std::array<std::uint8_t, 16>> identifier) {
  if (map.width < 1 || map.width > 255 || map.height < 1 || map.height > 255) {
    return tl::unexpected(MapWriteError{"map size must be 1 to 255 columns and rows"});
  }
  const std::vector<std::uint8_t> name = string_to_latin1(map.name);
  if (name.size() > 0xFFFF) return tl::unexpected(MapWriteError{"map name longer than 65535 characters"});
  if (map.terrain.size() != map.width * map.height ||
      map.features.size() != map.grid_rows() * map.grid_columns()) {
    return tl::unexpected(MapWriteError{"map grids do not match its size"});
  }
  for (const auto& cell : map.features) {
    if (cell.size() > 0xFFFF) return tl::unexpected(MapWriteError{"more than 65535 features in one cell"});
  }
  ByteWriter w;
  if (identifier) w.u32(0).bytes(*identifier);
  w.u16(static_cast<std::uint16_t>(name.size())).bytes(name);
  w.u8(static_cast<std::uint8_t>(map.width)).u8(static_cast<std::uint8_t>(map.height));
  w.u16(map.hex_number_base).u16(map.art_variant);
  w.bytes(map.terrain);
  for (const auto& cell : map.features) {
    w.u16(static_cast<std::uint16_t>(cell.size()));
    for (std::uint16_t code : cell) w.u16(code);
  }
  return w.take();
}

BattleMap map_new(std::string name, std::uint64_t width, std::uint64_t height) {
  BattleMap map;
  map.name = std::move(name);
  map.width = width;
  map.height = height;
  map.terrain.assign(static_cast<std::size_t>(width * height), 1);
  map.features.resize(static_cast<std::size_t>((4 * height + 1) * (2 * width + 2)));
  map.hex_number_base = 1000;
  map.art_variant = 0;
  map.feature_costs = 0;
  map.road_moves = 0;
  map.elevation_mode = 2;
  return map;
}

std::optional<std::uint64_t> map_hex_cell(const BattleMap& map, std::int64_t x, std::int64_t y) {
  return grid_cell(map, x, y, 0, 0);
}

std::optional<std::uint64_t> map_side_cell(const BattleMap& map, std::int64_t x, std::int64_t y, int side) {
  if (side < 0 || side > 5) return std::nullopt;
  return grid_cell(map, x, y, kSideCol[static_cast<std::size_t>(side)],
                   kSideRow[static_cast<std::size_t>(side)]);
}

std::span<const std::uint16_t> map_features_at_hex(const BattleMap& map, std::int64_t x, std::int64_t y) {
  return cell_view(map, map_hex_cell(map, x, y));
}

std::span<const std::uint16_t> map_features_at_side(const BattleMap& map, std::int64_t x, std::int64_t y,
                                                    int side) {
  return cell_view(map, map_side_cell(map, x, y, side));
}

}  // namespace tolvaran
