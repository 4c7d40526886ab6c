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
  // (100 x + y) / 50, with the whole part 2 x taken out of the division.
  const std::int64_t c = static_cast<std::int64_t>(2 * ux + static_cast<std::uint32_t>(uy) / 50u + 2) + dc;
  const std::int64_t r = static_cast<std::int64_t>(4 * uy + 2 * (ux % 2) + 2) + dr;
  if (c < 0 || r < 0 || c > kLimit || r > kLimit) return std::nullopt;
  const auto uc = static_cast<std::uint64_t>(c);
  const auto ur = static_cast<std::uint64_t>(r);
  if (uc >= map.grid_columns() || ur > 4 * map.height) return std::nullopt;
  const std::uint64_t index = ur * map.grid_columns() + uc;
  if (index + 1 >= map.feature_starts.size()) return std::nullopt;
  return index;
}

// The codes of a cell; empty outside the grid or where the starts do not
// describe a range of the codes (a map assembled by hand).
std::span<const std::uint16_t> cell_view(const BattleMap& map, std::optional<std::uint64_t> index) {
  if (!index || map.feature_starts.empty() || *index >= map.feature_starts.size() - 1) return {};
  const std::uint64_t begin = map.feature_starts[*index];
  const std::uint64_t end = map.feature_starts[*index + 1];
  if (begin > end || end > map.feature_codes.size()) return {};
  return std::span<const std::uint16_t>(map.feature_codes).subspan(begin, end - begin);
}

// The grid's codes as the file stores them: one start per cell plus the end,
// beginning at 0, never decreasing, ending at the last code.
bool grid_is_whole(const BattleMap& map) {
  const auto& starts = map.feature_starts;
  if (starts.size() != map.grid_cells() + 1 || starts.front() != 0 || starts.back() != map.feature_codes.size()) {
    return false;
  }
  return std::is_sorted(starts.begin(), starts.end());
}

}  // namespace

std::optional<std::uint64_t> map_identifier_offset(Bytes data) {
  if (data.size() <= kPrefixSize || load_u32(data, 0) != 0) return std::nullopt;
  return 4;
}

FormatResult<BattleMap> map_read(Bytes data) {
  if (map_identifier_offset(data)) data = data.subspan(kPrefixSize);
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

  // At most 1021 x 512 cells (width and height are single bytes), each a u16
  // count and that many u16 codes. The remaining bytes bound both lists: two
  // bytes a cell, and the codes in what the counts leave (exactly the codes of
  // a well-formed file, which ends with its grid).
  const std::uint64_t cells = map.grid_cells();
  const Bytes grid = data.subspan(static_cast<std::size_t>(r.pos()));
  const std::uint64_t max_cells = std::min<std::uint64_t>(cells, grid.size() / 2);
  const std::uint64_t max_codes = grid.size() > 2 * cells ? (grid.size() - 2 * cells) / 2 : 0;
  if (max_codes > std::numeric_limits<std::uint32_t>::max()) {
    return fail_invalid(r.pos(), "more feature codes than a map can hold");
  }
  map.feature_starts.assign(static_cast<std::size_t>(max_cells + 1), 0);
  map.feature_codes.assign(static_cast<std::size_t>(max_codes), 0);
  // The hot loop of the reader: each count and each block of codes is
  // checked against the bytes left before it is taken.
  std::uint64_t at = 0;
  std::uint64_t codes = 0;
  for (std::uint64_t i = 0; i < cells; ++i) {
    if (grid.size() - at < 2) return fail_eof(r.pos() + at, 2);
    const std::uint64_t count = load_u16(grid, static_cast<std::size_t>(at));
    at += 2;
    const std::uint64_t left = grid.size() - at;
    if (2 * count > left) return fail_eof(r.pos() + at + left / 2 * 2, 2);  // the first code that runs out
    // Codes beyond max_codes leave too few bytes for the counts still to
    // come, so a later read fails; they are passed over, not stored.
    if (codes + count <= max_codes) {
      const std::uint8_t* src = grid.data() + at;
      std::uint16_t* dst = map.feature_codes.data() + codes;
      for (std::uint64_t k = 0; k < count; ++k) {
        dst[k] = static_cast<std::uint16_t>(src[2 * k] | (src[2 * k + 1] << 8));
      }
    }
    at += 2 * count;
    codes += count;
    map.feature_starts[static_cast<std::size_t>(i + 1)] = static_cast<std::uint32_t>(codes);
  }
  map.feature_codes.resize(static_cast<std::size_t>(codes));
  r.seek(r.pos() + at);
  if (!r.at_end()) return fail_invalid(r.pos(), "trailing bytes after feature grid");
  map.feature_costs = 0;
  map.road_moves = 0;
  map.elevation_mode = 2;
  return map;
}

WriteResult<std::vector<std::uint8_t>> map_write(const BattleMap& map,
                                                 std::optional<std::array<std::uint8_t, 16>> identifier) {
  if (map.width < 1 || map.width > 255 || map.height < 1 || map.height > 255) {
    return fail_write("map size must be 1 to 255 columns and rows");
  }
  const std::vector<std::uint8_t> name = string_to_latin1(map.name);
  if (name.size() > 0xFFFF) return fail_write("map name longer than 65535 characters");
  if (map.terrain.size() != map.width * map.height || !grid_is_whole(map)) {
    return fail_write("map grids do not match its size");
  }
  for (std::size_t i = 0; i + 1 < map.feature_starts.size(); ++i) {
    if (map.feature_starts[i + 1] - map.feature_starts[i] > 0xFFFF) {
      return fail_write("more than 65535 features in one cell");
    }
  }
  ByteWriter w;
  // A length and the codes of each cell: one allocation for the whole file.
  w.reserve(20 + 2 + name.size() + 6 + map.terrain.size() + 2 * (map.feature_starts.size() + map.feature_codes.size()));
  if (identifier) w.u32(0).bytes(*identifier);
  w.u16(static_cast<std::uint16_t>(name.size())).bytes(name);
  w.u8(static_cast<std::uint8_t>(map.width)).u8(static_cast<std::uint8_t>(map.height));
  w.u16(map.hex_number_base).u16(map.art_variant);
  w.bytes(map.terrain);
  for (std::size_t i = 0; i + 1 < map.feature_starts.size(); ++i) {
    w.u16(static_cast<std::uint16_t>(map.feature_starts[i + 1] - map.feature_starts[i]));
    for (std::uint32_t k = map.feature_starts[i]; k < map.feature_starts[i + 1]; ++k) w.u16(map.feature_codes[k]);
  }
  return w.take();
}

BattleMap map_new(std::string name, std::uint64_t width, std::uint64_t height) {
  BattleMap map;
  map.name = std::move(name);
  map.width = width;
  map.height = height;
  map.terrain.assign(static_cast<std::size_t>(width * height), 1);
  map.feature_starts.assign(static_cast<std::size_t>(map.grid_cells() + 1), 0);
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

// A map without a single code (a blank one) answers every cell at once.
std::span<const std::uint16_t> map_features_at_hex(const BattleMap& map, std::int64_t x, std::int64_t y) {
  if (map.feature_codes.empty()) return {};
  return cell_view(map, map_hex_cell(map, x, y));
}

std::span<const std::uint16_t> map_features_at_side(const BattleMap& map, std::int64_t x, std::int64_t y,
                                                    int side) {
  if (map.feature_codes.empty()) return {};
  return cell_view(map, map_side_cell(map, x, y, side));
}

bool map_set_features(BattleMap& map, std::uint64_t cell, std::span<const std::uint16_t> codes) {
  auto& starts = map.feature_starts;
  if (starts.empty() || cell >= starts.size() - 1 || starts[cell] > starts[cell + 1] || starts[cell + 1] > map.feature_codes.size()) {
    return false;
  }
  const std::uint64_t old_count = starts[cell + 1] - starts[cell];
  if (map.feature_codes.size() - old_count + codes.size() > std::numeric_limits<std::uint32_t>::max()) return false;
  const std::vector<std::uint16_t> kept(codes.begin(), codes.end());  // `codes` may view the map's own
  const auto begin = map.feature_codes.begin() + starts[cell];
  map.feature_codes.insert(map.feature_codes.erase(begin, begin + static_cast<std::ptrdiff_t>(old_count)),
                           kept.begin(), kept.end());
  // Unsigned arithmetic wraps, so a shrinking cell moves the later starts down.
  const auto shift = static_cast<std::uint32_t>(kept.size() - old_count);
  for (std::size_t i = static_cast<std::size_t>(cell) + 1; i < starts.size(); ++i) starts[i] += shift;
  return true;
}

}  // namespace tolvaran
