#include "game/hex_grid.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace tolvaran {
namespace {

// Index into kFacings of a valid facing, else -1.
int facing_position(int facing) {
  for (int i = 0; i < 6; ++i) {
    if (kFacings[i] == facing) return i;
  }
  return -1;
}

// Front side indexes by facing position (2, 3, 4, 6, 7, 8).
constexpr std::array<std::array<int, 2>, 6> kFrontSides = {{{1, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}}};

// The two sides a straight walk may step across for the facing toward its
// target, by facing position.
constexpr std::array<std::array<int, 2>, 6> kLineSides = {{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}}};

std::int64_t abs64(std::int64_t v) { return v < 0 ? -v : v; }

}  // namespace

std::optional<int> hex_direction_sector(std::int32_t c1, std::int32_t r1, std::int32_t c2, std::int32_t r2) {
  // Offsets in half columns and quarter rows, so that the six sides lie on
  // the lines |V| = 0, |V| = |E| and |V| = 3 |E| (odd columns, also negative
  // ones, sit half a row lower).
  const std::int64_t e = 2 * (std::int64_t{c2} - c1);
  const std::int64_t v = (4 * std::int64_t{r2} + 2 * (c2 & 1)) - (4 * std::int64_t{r1} + 2 * (c1 & 1));
  if (e == 0 && v == 0) return std::nullopt;
  const std::int64_t ae = abs64(e);
  const std::int64_t av = abs64(v);
  int angle;
  if (e == 0) {
    angle = 0;
  } else if (v == 0) {
    angle = 1;
  } else if (av == ae) {
    angle = 2;
  } else if (av < ae) {
    angle = 3;
  } else if (av == 3 * ae) {
    angle = 4;
  } else if (av < 3 * ae) {
    angle = 5;
  } else {
    angle = 6;
  }
  // Rows: the quadrants (right and up, left and up, right and down, left and
  // down); columns: the angle classes above. Pairs that cannot occur hold 0.
  static constexpr int kSectors[4][7] = {
      {0, 6, 4, 5, 2, 3, 1},
      {0, 18, 20, 19, 22, 21, 23},
      {0, 0, 8, 7, 10, 9, 11},
      {12, 18, 16, 17, 14, 15, 13},
  };
  const int quadrant = (v > 0 ? 2 : 0) + (e > 0 ? 0 : 1);
  return kSectors[quadrant][angle];
}

int hex_direction(std::int32_t c1, std::int32_t r1, std::int32_t c2, std::int32_t r2) {
  const auto sector = hex_direction_sector(c1, r1, c2, r2);
  return sector ? kFacings[static_cast<std::size_t>(*sector / 4)] : 0;
}

std::optional<int> side_index_of_code(int side_code) {
  for (int i = 0; i < 6; ++i) {
    if (kSideCodes[i] == side_code) return i;
  }
  return std::nullopt;
}

std::array<std::optional<Hex>, 6> hex_neighbours(Hex hex) {
  std::array<std::optional<Hex>, 6> out;
  for (int i = 0; i < 6; ++i) out[i] = hex_neighbour(hex, i);
  return out;
}

std::optional<Hex> hex_neighbour_in_direction(std::int32_t col, std::int32_t row, int side_code) {
  const auto side = side_index_of_code(side_code);
  if (!side) return std::nullopt;
  return hex_neighbour(Hex{col, row}, *side);
}

std::optional<Hex> hex_neighbour_for_facing(std::int32_t col, std::int32_t row, int facing) {
  int code = ((facing % 8) + 8 + 2) % 8;
  if (code == 0) code = 8;
  return hex_neighbour_in_direction(col, row, code);
}

bool facing_is_valid(int facing) { return facing_position(facing) >= 0; }

std::optional<std::array<int, 2>> facing_front_sides(int facing) {
  const int p = facing_position(facing);
  if (p < 0) return std::nullopt;
  return kFrontSides[p];
}

std::optional<std::array<int, 2>> facing_rear_sides(int facing) {
  auto sides = facing_front_sides(facing);
  if (!sides) return std::nullopt;
  return std::array<int, 2>{opposite_side((*sides)[0]), opposite_side((*sides)[1])};
}

int facing_about(int facing) {
  const int p = facing_position(facing);
  return p < 0 ? facing : kFacings[(p + 3) % 6];
}

int facing_clockwise(int facing) {
  const int p = facing_position(facing);
  return p < 0 ? facing : kFacings[(p + 1) % 6];
}

int facing_counter_clockwise(int facing) {
  const int p = facing_position(facing);
  return p < 0 ? facing : kFacings[(p + 5) % 6];
}

std::int32_t missile_range(int missile_type) {
  switch (missile_type) {
    case 3: return 2;
    case 4: return 1;
    case 5: return 1;
    case 6: return 3;
    case 7: return 1;
    case 8: return 7;
    case 9: return 1;
    default: return 4;
  }
}

// The walk keeps two candidate sides fixed (those of the facing toward the
// target) and at each step takes the candidate nearer to the straight line
// toward the target, in a frame where a hex centre is at Y = 2 * (column
// parity) + 4 * row; an off-map candidate scores 999. It stops at the
// target, after 2 * width + 2 * height steps, or when both candidates score
// 999 or more; the target is always appended last, so a cut-short walk ends
// with a jump.
std::vector<Hex> hex_line(std::uint64_t width, std::uint64_t height, Hex from, Hex to) {
  if (from == to) return {from};
  const int facing = hex_direction(from.col, from.row, to.col, to.row);
  const std::array<int, 2> sides = kLineSides[facing_position(facing)];

  const auto y_of = [](std::int64_t col, std::int64_t row) { return 2 * (col & 1) + 4 * row; };
  const auto on_map = [&](Hex h) {
    return h.col >= 0 && h.row >= 0 && static_cast<std::uint64_t>(h.col) < width &&
           static_cast<std::uint64_t>(h.row) < height;
  };
  // 2 * width + 2 * height, saturating.
  const std::uint64_t cap = std::numeric_limits<std::uint64_t>::max() / 4;
  const std::uint64_t bound = 2 * std::min(width, cap) + 2 * std::min(height, cap);

  std::vector<Hex> out;
  Hex cur = from;
  std::uint64_t steps = 0;
  const std::int64_t target_y = y_of(to.col, to.row);
  while (steps < bound && cur != to) {
    out.push_back(cur);
    ++steps;
    std::array<std::int64_t, 2> score{999, 999};
    std::array<std::optional<Hex>, 2> cand{};
    for (int k = 0; k < 2; ++k) {
      const auto n = hex_neighbour(cur, sides[k]);
      cand[k] = n;
      if (!n || !on_map(*n)) continue;
      const std::int64_t cur_y = y_of(cur.col, cur.row);
      const std::int64_t dcol = std::int64_t{n->col} - cur.col;
      score[k] = abs64(2 * dcol * (target_y - cur_y) -
                       (y_of(n->col, n->row) - cur_y) * 2 * (std::int64_t{to.col} - cur.col));
    }
    if (score[0] >= 999 && score[1] >= 999) break;
    // The chosen candidate may lie off the map (an off-map side scores 999,
    // and a far target can score more on the map); the walk goes on from
    // there. Only a neighbour beyond the 32-bit range ends it.
    const std::optional<Hex> next = score[0] < score[1] ? cand[0] : cand[1];
    if (!next) break;
    cur = *next;
  }
  out.push_back(to);
  return out;
}

}  // namespace tolvaran
