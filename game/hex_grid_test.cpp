#include "game/hex_grid.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvaran {
namespace {

using Hexes = std::vector<Hex>;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(HexGrid, DistanceTable) {
  struct Case {
    Hex a, b;
    std::int32_t want;
  };
  const Case cases[] = {
      {{0, 0}, {1, 0}, 1},   {{1, 0}, {2, 0}, 1},   {{0, 0}, {0, 5}, 5}, {{2, 3}, {2, 3}, 0},
      {{0, 0}, {1, 1}, 2},   {{1, 0}, {0, 1}, 1},   {{3, 3}, {0, 0}, 5}, {{-1, 0}, {0, 0}, 1},
      {{-1, 0}, {-2, 0}, 1}, {{-3, 2}, {-2, 3}, 1}, {{5, 5}, {9, 2}, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex_distance(c.a, c.b), c.want)
        << c.a.col << "," << c.a.row << " " << c.b.col << "," << c.b.row;
    EXPECT_EQ(hex_distance(c.b, c.a), c.want);
  }
  // Far-apart coordinates saturate instead of overflowing.
  EXPECT_EQ(hex_distance(kMin, kMin, kMax, kMax), kMax);
}

TEST(HexGrid, NeighboursAgreeWithDistanceAndOppositeSides) {
  for (Hex h : {Hex{4, 5}, Hex{5, 5}, Hex{0, 0}, Hex{-3, -4}}) {
    const auto ns = hex_neighbours(h);
    for (int s = 0; s < 6; ++s) {
      ASSERT_TRUE(ns[s]);
      EXPECT_EQ(hex_distance(h, *ns[s]), 1);
      EXPECT_EQ(hex_neighbour(*ns[s], opposite_side(s)), h);
      EXPECT_EQ(hex_neighbour_in_direction(h.col, h.row, kSideCodes[s]), ns[s]);
    }
  }
  EXPECT_EQ(hex_neighbour_in_direction(4, 5, 2), (Hex{5, 4}));
  EXPECT_EQ(hex_neighbour_in_direction(5, 5, 2), (Hex{6, 5}));
  for (int code : {0, 3, 7, 9, -1}) EXPECT_FALSE(hex_neighbour_in_direction(4, 5, code)) << code;
  // No neighbour beyond the 32-bit range.
  EXPECT_FALSE(hex_neighbour_in_direction(kMax, 0, 4));
  EXPECT_FALSE(hex_neighbour_in_direction(0, kMin, 1));
  EXPECT_TRUE(hex_neighbour_in_direction(kMax, 0, 6));
}

TEST(HexGrid, DirectionBetweenHexes) {
  struct Case {
    Hex from, to;
    int sector;  // -1: the same hex
    int facing;
  };
  const Case cases[] = {
      {{4, 5}, {4, 5}, -1, 0},    // same hex
      {{4, 5}, {4, 4}, 0, 2},     // straight up falls to the clockwise vertex
      {{4, 5}, {4, 9}, 12, 6},    // straight down
      {{4, 5}, {5, 5}, 8, 4},     // lower right neighbour of an even column
      {{4, 5}, {5, 4}, 4, 3},     // upper right neighbour
      {{5, 5}, {4, 5}, 20, 8},    // upper left neighbour of an odd column
      {{5, 5}, {4, 6}, 16, 7},    // lower left
      {{4, 5}, {6, 5}, 6, 3},     // level, right
      {{4, 5}, {2, 5}, 18, 7},    // level, left
      {{4, 5}, {5, 2}, 1, 2},     // steep, up and right
      {{4, 5}, {5, 3}, 2, 2},     // exactly on the vertex line
      {{4, 5}, {7, 4}, 5, 3},     // shallow
      {{4, 5}, {3, 9}, 13, 6},    // steep, down and left
      {{-1, 0}, {-1, -1}, 0, 2},  // a negative odd column is odd
      {{-2, 0}, {-1, 0}, 8, 4},   // the odd column right of a negative even one sits lower
      {{0, 49}, {0, 50}, 12, 6},  // rows beyond 49 keep the geometry
  };
  for (const auto& c : cases) {
    const auto s = hex_direction_sector(c.from.col, c.from.row, c.to.col, c.to.row);
    EXPECT_EQ(s.value_or(-1), c.sector)
        << c.from.col << "," << c.from.row << " -> " << c.to.col << "," << c.to.row;
    EXPECT_EQ(hex_direction(c.from.col, c.from.row, c.to.col, c.to.row), c.facing)
        << c.from.col << "," << c.from.row << " -> " << c.to.col << "," << c.to.row;
  }
  // Every neighbour lies on a side line; going round the six sides clockwise
  // gives the six facings in order, each the vertex clockwise of its side.
  for (Hex h : {Hex{4, 5}, Hex{5, 5}}) {
    for (int side = 0; side < 6; ++side) {
      const Hex n = *hex_neighbour(h, side);
      EXPECT_EQ(hex_direction_sector(h.col, h.row, n.col, n.row), 4 * side);
      EXPECT_EQ(hex_direction(h.col, h.row, n.col, n.row), kFacings[static_cast<std::size_t>(side)]);
    }
  }
  // Far-apart coordinates do not overflow.
  EXPECT_EQ(hex_direction(kMin, kMin, kMax, kMax), 4);
}

TEST(HexGrid, FacingTable) {
  struct Row {
    int facing;
    std::array<int, 2> front, rear;
    Hex second_of_4_5;
    int about, cw, ccw;
  };
  const Row rows[] = {
      {2, {1, 0}, {4, 3}, {5, 5}, 6, 3, 8}, {3, {1, 2}, {4, 5}, {4, 6}, 7, 4, 2},
      {4, {2, 3}, {5, 0}, {3, 5}, 8, 6, 3}, {6, {3, 4}, {0, 1}, {3, 4}, 2, 7, 4},
      {7, {4, 5}, {1, 2}, {4, 4}, 3, 8, 6}, {8, {5, 0}, {2, 3}, {5, 4}, 4, 2, 7},
  };
  for (const auto& r : rows) {
    EXPECT_TRUE(facing_is_valid(r.facing));
    EXPECT_EQ(facing_front_sides(r.facing), r.front) << r.facing;
    EXPECT_EQ(facing_rear_sides(r.facing), r.rear) << r.facing;
    EXPECT_EQ(hex_neighbour_for_facing(4, 5, r.facing), r.second_of_4_5) << r.facing;
    EXPECT_EQ(hex_neighbour_for_facing(4, 5, r.facing + 8), r.second_of_4_5) << r.facing;
    EXPECT_EQ(facing_about(r.facing), r.about);
    EXPECT_EQ(facing_clockwise(r.facing), r.cw);
    EXPECT_EQ(facing_counter_clockwise(r.facing), r.ccw);
  }
  EXPECT_EQ(hex_neighbour_for_facing(4, 5, 0), hex_neighbour_for_facing(4, 5, 8));
  for (int f : {1, 5, 9, 13, -3}) EXPECT_FALSE(hex_neighbour_for_facing(4, 5, f)) << f;
  for (int f : {0, 1, 5, 9}) {
    EXPECT_FALSE(facing_is_valid(f));
    EXPECT_FALSE(facing_front_sides(f));
    EXPECT_EQ(facing_about(f), f);
  }
}

TEST(HexGrid, MissileRanges) {
  const std::int32_t want[] = {4, 4, 4, 2, 1, 1, 3, 1, 7, 1, 4, 4};
  for (int t = 0; t < 12; ++t) EXPECT_EQ(missile_range(t), want[t]) << t;
  EXPECT_EQ(missile_range(255), 4);
}

TEST(HexGrid, LineWalks) {
  struct Case {
    Hex from, to;
    Hexes want;
  };
  const Case cases[] = {
      {{0, 0}, {0, 3}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {{2, 2}, {2, 2}, {{2, 2}}},
      {{0, 0}, {4, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {{3, 3}, {0, 0}, {{3, 3}, {2, 3}, {2, 2}, {1, 1}, {1, 0}, {0, 0}}},
      {{0, 3}, {0, 0}, {{0, 3}, {0, 2}, {0, 1}, {0, 0}}},
  };
  const BattleMap map = map_new("m", 10, 10);
  for (const auto& c : cases) {
    EXPECT_EQ(hex_line(10, 10, c.from, c.to), c.want);
    EXPECT_EQ(hex_line(map, c.from, c.to), c.want);
  }
}

TEST(HexGrid, LineEndsAtTheTargetAndStaysAdjacentOnTheMap) {
  for (Hex from : {Hex{0, 0}, Hex{7, 3}, Hex{9, 9}, Hex{4, 8}}) {
    for (Hex to : {Hex{9, 0}, Hex{2, 9}, Hex{5, 5}, Hex{0, 7}, Hex{8, 8}}) {
      const Hexes line = hex_line(10, 10, from, to);
      ASSERT_GE(line.size(), 1u);
      EXPECT_EQ(line.front(), from);
      EXPECT_EQ(line.back(), to);
      for (std::size_t i = 1; i < line.size(); ++i) EXPECT_EQ(hex_distance(line[i - 1], line[i]), 1);
    }
  }
}

TEST(HexGrid, LineCutShortJumpsToTheTarget) {
  // From a hex on the top row toward a target beyond the map's north edge:
  // both candidates are off the map at once.
  const Hexes off = hex_line(10, 10, {4, 0}, {4, -50});
  EXPECT_EQ(off, (Hexes{{4, 0}, {4, -50}}));
  // On a wide map the scores grow with the distance to the target: from 999
  // on, both candidates on the map stop the walk as well.
  EXPECT_EQ(hex_line(260, 3, {1, 0}, {251, 0}), (Hexes{{1, 0}, {251, 0}}));
  const Hexes long_walk = hex_line(260, 3, {1, 0}, {249, 0});
  EXPECT_EQ(long_walk.size(), 249u);
  for (std::size_t i = 1; i < long_walk.size(); ++i)
    EXPECT_EQ(hex_distance(long_walk[i - 1], long_walk[i]), 1);
  // Far-off coordinates stay well defined.
  const Hexes far = hex_line(10, 10, {kMin, kMin}, {kMax, kMax});
  EXPECT_EQ(far, (Hexes{{kMin, kMin}, {kMax, kMax}}));
  // The walk is bounded by 2 * width + 2 * height steps.
  const Hexes bounded = hex_line(3, 3, {0, 0}, {2, 2});
  EXPECT_LE(bounded.size(), 13u);
  EXPECT_EQ(bounded.back(), (Hex{2, 2}));
}

}  // namespace
}  // namespace tolvaran
