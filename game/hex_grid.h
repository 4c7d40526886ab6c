#pragma once

// Hex coordinates, sides and facings of the battle rules: pure geometry that
// never looks at terrain or units (see game/unit_geometry.h for those).
//
// A hex is (column, row) from 0; odd columns (lowest bit set, also for
// negative columns) are shifted half a hex toward higher rows. The six sides
// have an index 0..5 (N, NE, SE, S, SW, NW; the index of the map's feature
// grid) and a code 1, 2, 4, 5, 6, 8. A unit faces a vertex coded 2, 3, 4, 6,
// 7 or 8 (clockwise from the vertex between N and NE).
//
// Coordinates come from outside (scripts, saves, a peer), so every helper
// does its arithmetic in 64 bits and answers none rather than a hex whose
// coordinates do not fit 32 bits.

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "formats/map.h"

namespace tolvaran {

struct Hex {
  std::int32_t col = 0;
  std::int32_t row = 0;
  friend constexpr auto operator<=>(const Hex&, const Hex&) = default;
};

inline constexpr int kSideCount = 6;

// Side codes by side index.
inline constexpr std::array<std::uint8_t, 6> kSideCodes = {1, 2, 4, 5, 6, 8};

// The valid facing codes in clockwise order.
inline constexpr std::array<std::uint8_t, 6> kFacings = {2, 3, 4, 6, 7, 8};

// Side index of a side code 1, 2, 4, 5, 6 or 8; none for any other code.
std::optional<int> side_index_of_code(int side_code);

// The side index seen from the neighbour: (index + 3) mod 6.
constexpr int opposite_side(int side_index) { return (side_index + 3) % 6; }

// Column and row steps across each side index, for even and odd columns.
struct HexStep {
  std::int32_t dc;
  std::int32_t dr;
};
inline constexpr std::array<HexStep, 6> kEvenColumnSteps = {{{0, -1}, {1, -1}, {1, 0}, {0, 1}, {-1, 0}, {-1, -1}}};
inline constexpr std::array<HexStep, 6> kOddColumnSteps = {{{0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}};

// The neighbour across side index 0..5; none for another index or when the
// neighbour's coordinates do not fit 32 bits. Searches call this for every
// step they try, so it lives here where it can be inlined.
inline std::optional<Hex> hex_neighbour(Hex hex, int side_index) {
  if (side_index < 0 || side_index >= 6) return std::nullopt;
  const HexStep step = (hex.col & 1) ? kOddColumnSteps[side_index] : kEvenColumnSteps[side_index];
  const std::int64_t col = std::int64_t{hex.col} + step.dc;
  const std::int64_t row = std::int64_t{hex.row} + step.dr;
  if (col < INT32_MIN || col > INT32_MAX || row < INT32_MIN || row > INT32_MAX) return std::nullopt;
  return Hex{static_cast<std::int32_t>(col), static_cast<std::int32_t>(row)};
}

// The six neighbours in side-index order. A neighbour whose coordinates do
// not fit 32 bits is none.
std::array<std::optional<Hex>, 6> hex_neighbours(Hex hex);

// Number of steps between two hexes (saturates at INT32_MAX for hexes far
// apart).
inline std::int32_t hex_distance(std::int32_t c1, std::int32_t r1, std::int32_t c2, std::int32_t r2) {
  // Floor division by 2 is an arithmetic shift, also for negative columns.
  const std::int64_t dc = std::int64_t{c2} - c1;
  const std::int64_t dr =
      (std::int64_t{r2} - (std::int64_t{c2} >> 1)) - (std::int64_t{r1} - (std::int64_t{c1} >> 1));
  const auto abs = [](std::int64_t v) { return v < 0 ? -v : v; };
  const std::int64_t d = std::max({abs(dc), abs(dr), abs(dc + dr)});
  return static_cast<std::int32_t>(std::min<std::int64_t>(d, INT32_MAX));
}
inline std::int32_t hex_distance(Hex a, Hex b) { return hex_distance(a.col, a.row, b.col, b.row); }

// The neighbour across the side with a code 1, 2, 4, 5, 6 or 8; none for any
// other code (3 and 7 are vertices).
std::optional<Hex> hex_neighbour_in_direction(std::int32_t col, std::int32_t row, int side_code);

// The neighbour holding the second hex of a two-hex unit with this facing:
// the side 90 degrees clockwise of the faced vertex. The facing is taken
// modulo 8 (0 acts as 8); 1 or 5 modulo 8 gives none.
std::optional<Hex> hex_neighbour_for_facing(std::int32_t col, std::int32_t row, int facing);

// True for 2, 3, 4, 6, 7 and 8.
bool facing_is_valid(int facing);

// The two front side indexes of a valid facing, in the order the rules
// examine them (NE, N for facing 2 ...); none for an invalid facing.
std::optional<std::array<int, 2>> facing_front_sides(int facing);

// The rear side indexes: the front sides plus 3, in the same order.
std::optional<std::array<int, 2>> facing_rear_sides(int facing);

// About face (2<->6, 3<->7, 4<->8) and single clockwise / counter-clockwise
// steps; an invalid facing is returned unchanged.
int facing_about(int facing);
int facing_clockwise(int facing);
int facing_counter_clockwise(int facing);

// The direction from one hex toward another in 24 steps clockwise from
// straight up (6 straight right, 12 straight down; multiples of 4 are the
// directions of hex sides, 2 + 4k those of the vertices between them); none
// for the same hex.
std::optional<int> hex_direction_sector(std::int32_t c1, std::int32_t r1, std::int32_t c2, std::int32_t r2);

// The facing that looks from the first hex toward the second: the vertex of
// the sector's sixth (sector / 4). A direction exactly along a hex side falls
// to the vertex clockwise of it, so straight up is 2 and straight down 6. 0
// for the same hex.
int hex_direction(std::int32_t c1, std::int32_t r1, std::int32_t c2, std::int32_t r2);

// Range in hexes of a missile type code (4 for the codes without an entry).
std::int32_t missile_range(int missile_type);

// A straight walk on a map of this size from one hex to the other, both ends
// included (see hex_grid.cpp for the walk and its bound).
std::vector<Hex> hex_line(std::uint64_t width, std::uint64_t height, Hex from, Hex to);
inline std::vector<Hex> hex_line(const BattleMap& map, Hex from, Hex to) {
  return hex_line(map.width, map.height, from, to);
}

// True when the hex lies on a map of this size.
inline bool hex_on_map(const BattleMap& map, Hex hex) {
  return hex.col >= 0 && hex.row >= 0 && static_cast<std::uint64_t>(hex.col) < map.width &&
         static_cast<std::uint64_t>(hex.row) < map.height;
}

// Values keyed by hex, in the key order of a std::map of hexes (by column,
// then row), held in one sorted vector: what a search hands back. It is
// built in key order with `append` and then only read.
template <class V>
class HexTable {
 public:
  using value_type = std::pair<Hex, V>;
  using const_iterator = typename std::vector<value_type>::const_iterator;
  using const_reverse_iterator = typename std::vector<value_type>::const_reverse_iterator;

  // Adds an entry whose hex comes after every hex already held.
  void append(Hex hex, V value) { entries_.emplace_back(hex, std::move(value)); }
  void reserve(std::size_t entries) { entries_.reserve(entries); }

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  const_reverse_iterator rbegin() const { return entries_.rbegin(); }
  const_reverse_iterator rend() const { return entries_.rend(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  const_iterator find(Hex hex) const {
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), hex,
                                     [](const value_type& e, const Hex& h) { return e.first < h; });
    return at != entries_.end() && at->first == hex ? at : entries_.end();
  }
  bool contains(Hex hex) const { return find(hex) != end(); }
  std::size_t count(Hex hex) const { return contains(hex) ? 1 : 0; }
  const V& at(Hex hex) const {
    const auto it = find(hex);
    if (it == end()) throw std::out_of_range("HexTable::at");
    return it->second;
  }

  friend bool operator==(const HexTable&, const HexTable&) = default;

 private:
  std::vector<value_type> entries_;
};

}  // namespace tolvaran
