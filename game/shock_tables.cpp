#include "game/shock_tables.h"

#include <algorithm>
#include <array>

namespace tolvaran {
namespace {

// Column base: one row per defender class and position (front, flank, rear),
// one column per attacker class 0..15.
// clang-format off
constexpr std::array<std::array<std::int8_t, 16>, 48> kColumnBase = {{
    { 7,  5,  6,  5,  5,  4,  4,  1,  5,  5,  5,  4,  3,  6,  8,  0},  // defender 0 front
    {12, 12, 11, 10, 10,  9,  9,  6, 10, 10, 10,  9,  8, 13, 13,  0},  // defender 0 flank
    {13, 13, 12, 12, 12, 10, 10,  7, 11, 11, 11, 11,  9, 13, 13,  0},  // defender 0 rear
    { 7,  7,  6,  7,  6,  5,  5,  2,  7,  7,  7,  4,  4,  7,  7,  0},  // defender 1 front
    {12,  9, 11,  9,  8,  9,  9,  5,  9,  9,  9,  8,  7, 13, 11,  0},  // defender 1 flank
    {13, 11, 12, 11, 10, 11, 11,  7, 10, 10, 10, 10,  9, 13, 13,  0},  // defender 1 rear
    { 8,  6,  7,  6,  7,  5,  5,  2,  6,  6,  6,  5,  4,  7,  9,  0},  // defender 2 front
    {11, 11, 10, 10,  9,  8,  8,  5,  9,  9,  9,  8,  7, 13, 13,  0},  // defender 2 flank
    {13, 12, 12, 12, 11, 10, 10,  7, 11, 11, 11, 11,  9, 13, 13,  0},  // defender 2 rear
    { 9,  8,  8,  7,  8,  6,  6,  3,  7,  7,  7,  6,  5,  9, 10,  0},  // defender 3 front
    {11, 11, 10, 10, 10,  9,  9,  5,  8,  8,  8,  7,  6, 13, 13,  0},  // defender 3 flank
    {12, 12, 12, 12, 13, 11, 11,  7, 10, 10, 10,  9,  7, 13, 13,  0},  // defender 3 rear
    { 9,  6,  7,  6,  7,  7,  7,  1,  5,  5,  5,  4,  3,  6, 10,  0},  // defender 4 front
    {11, 12, 11, 10, 10,  9,  9,  6, 10, 10, 10,  9,  8, 13, 13,  0},  // defender 4 flank
    {12, 13, 12, 12, 13, 10, 10,  7, 11, 11, 11, 11,  9, 13, 13,  0},  // defender 4 rear
    {10,  8,  9,  8, 10,  7,  7,  5,  8,  8,  8,  7,  6, 11, 11,  0},  // defender 5 front
    {10,  9,  9,  8, 10,  7,  7,  5,  8,  8,  8,  7,  6, 13, 12,  0},  // defender 5 flank
    {12, 12, 11, 10, 12,  9,  9,  6, 10,  8,  8,  8,  6, 13, 13,  0},  // defender 5 rear
    {10,  8,  9,  8, 10,  7,  7,  5,  8,  8,  8,  7,  6, 11, 11,  0},  // defender 6 front
    {10,  9,  9,  8, 10,  7,  7,  5,  8,  8,  8,  7,  6, 13, 12,  0},  // defender 6 flank
    {12, 12, 11, 10, 12,  9,  9,  6, 10,  8,  8,  8,  6, 13, 13,  0},  // defender 6 rear
    {13, 11, 12, 11, 12, 10, 10,  7, 11, 11, 11, 10,  9, 13, 13,  0},  // defender 7 front
    {13, 12, 12, 11, 13, 10, 10,  7, 11, 11, 11, 10,  9, 13, 13,  0},  // defender 7 flank
    {13, 12, 12, 11, 13, 10, 10,  7, 11, 11, 11, 11,  9, 13, 13,  0},  // defender 7 rear
    { 9,  7,  8,  7,  7,  6,  6,  3,  7,  7,  7,  6,  5, 11, 11,  0},  // defender 8 front
    {10,  9,  9,  8,  9,  7,  7,  4,  8,  8,  8,  7,  6, 13, 12,  0},  // defender 8 flank
    {11, 11, 10,  9, 11,  8,  8,  5,  9,  9,  9,  8,  7, 13, 13,  0},  // defender 8 rear
    { 9,  7,  8,  7,  7,  6,  6,  3,  7,  7,  7,  6,  5, 11, 11,  0},  // defender 9 front
    {10,  9,  9,  8,  9,  7,  7,  4,  8,  8,  8,  7,  6, 13, 12,  0},  // defender 9 flank
    {11, 11, 10,  9, 11,  8,  8,  5,  9,  9,  9,  8,  7, 13, 13,  0},  // defender 9 rear
    { 9,  7,  8,  7,  7,  6,  6,  3,  7,  7,  7,  6,  5, 11, 11,  0},  // defender 10 front
    {10,  9,  9,  8,  9,  7,  7,  4,  8,  8,  8,  7,  6, 13, 12,  0},  // defender 10 flank
    {11, 11, 10,  9, 11,  8,  8,  5,  9,  9,  9,  8,  7, 13, 13,  0},  // defender 10 rear
    {11,  9, 10,  9,  9,  8,  8,  5,  9,  9,  9,  8,  7, 11, 13,  0},  // defender 11 front
    {11, 10, 10,  9, 10,  8,  8,  5,  9,  9,  9,  8,  7, 13, 13,  0},  // defender 11 flank
    {12, 11, 11, 10, 11,  9,  9,  6, 10, 10, 10,  9,  8, 13, 13,  0},  // defender 11 rear
    {11, 10, 10,  9, 10,  8,  8,  5,  9,  9,  9,  8,  7, 13, 13,  0},  // defender 12 front
    {11, 11, 10, 10, 11,  8,  8,  5,  9,  9,  9,  8,  7, 13, 13,  0},  // defender 12 flank
    {12, 12, 11, 11, 12,  9,  9,  6, 10, 10, 10,  9,  8, 13, 13,  0},  // defender 12 rear
    { 4,  3,  3,  3,  1,  1,  1,  1,  0,  0,  0,  0,  0,  7,  8,  0},  // defender 13 front
    { 9,  8,  8,  7,  5,  6,  6,  3,  7,  7,  7,  6,  5,  7, 11,  0},  // defender 13 flank
    {12, 11, 11, 11,  7,  9,  9,  6, 10, 10, 10, 10,  8,  7, 13,  0},  // defender 13 rear
    { 5,  6,  4,  3,  3,  2,  2,  1,  3,  3,  3,  2,  1,  8,  7,  0},  // defender 14 front
    {13, 13, 12, 11, 11, 10, 10,  7,  3,  3,  3,  9,  9, 13, 13,  0},  // defender 14 flank
    {13, 13, 12, 13, 13, 10, 10,  7,  3,  3,  3,  9,  9, 13, 13,  0},  // defender 14 rear
    { 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0},  // defender 15 front
    { 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0},  // defender 15 flank
    { 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0},  // defender 15 rear
}};

// Superiority: one row per defender class, one column per attacker class.
constexpr std::array<std::array<std::uint8_t, 16>, 16> kSuperiority = {{
    {0, 0, 0, 0, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0},  // defender 0
    {0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 0, 2, 0, 0, 0},  // defender 1
    {0, 1, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 0, 0, 0},  // defender 2
    {1, 1, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 0, 0, 0},  // defender 3
    {1, 1, 0, 0, 0, 2, 2, 2, 0, 0, 0, 0, 2, 0, 0, 0},  // defender 4
    {1, 1, 1, 0, 1, 0, 0, 0, 2, 2, 2, 2, 2, 0, 0, 0},  // defender 5
    {1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0},  // defender 6
    {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0},  // defender 7
    {0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0, 0, 1, 1, 0},  // defender 8
    {0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0, 1, 1, 0},  // defender 9
    {0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0, 0, 1, 1, 0},  // defender 10
    {0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 1, 1, 0},  // defender 11
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0},  // defender 12
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // defender 13
    {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0},  // defender 14
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // defender 15
}};

// Results: one row per d10, one column per results column 0..12.
// Cohesion hits of the defending side.
constexpr std::array<std::array<std::uint8_t, 13>, 10> kDefenderHits = {{
    {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},  // d10 0
    {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3},  // d10 1
    {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3},  // d10 2
    {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3},  // d10 3
    {2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 4, 3},  // d10 4
    {2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4},  // d10 5
    {2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4},  // d10 6
    {2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4},  // d10 7
    {2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4},  // d10 8
    {2, 2, 2, 2, 3, 4, 4, 4, 4, 4, 4, 4, 6},  // d10 9
}};

// Cohesion hits of the attacking side.
constexpr std::array<std::array<std::uint8_t, 13>, 10> kAttackerHits = {{
    {6, 5, 4, 4, 3, 3, 3, 3, 3, 3, 3, 2, 2},  // d10 0
    {6, 4, 4, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2},  // d10 1
    {5, 4, 4, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2},  // d10 2
    {5, 4, 4, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2},  // d10 3
    {5, 4, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 1},  // d10 4
    {4, 4, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 1},  // d10 5
    {4, 4, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1},  // d10 6
    {4, 4, 3, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1},  // d10 7
    {4, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1},  // d10 8
    {3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1},  // d10 9
}};
// clang-format on

bool class_ok(int c) { return c >= 0 && c < kShockClassCount; }

using namespace shock_class;

// Elephants of this nation are the target of the second game's elephant
// superiority.
constexpr std::uint8_t kElephantTargetNation = 6;

using ResultsTable = std::array<std::array<std::uint8_t, 13>, 10>;

std::int32_t results_entry(const ResultsTable& table, int roll, int column) {
  if (roll < 0 || roll > 9 || column < 0 || column >= kShockColumns) return 0;
  return table[static_cast<std::size_t>(roll)][static_cast<std::size_t>(column)];
}

std::int64_t div_up(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

}  // namespace

std::int32_t shock_column_base(int defender_class, ShockPosition position, int attacker_class) {
  const int p = static_cast<int>(position);
  if (!class_ok(defender_class) || !class_ok(attacker_class) || p < 0 || p > 2) return 0;
  return kColumnBase[static_cast<std::size_t>(defender_class * 3 + p)]
                    [static_cast<std::size_t>(attacker_class)];
}

std::uint8_t shock_superiority_entry(int defender_class, int attacker_class) {
  if (!class_ok(defender_class) || !class_ok(attacker_class)) return 0;
  return kSuperiority[static_cast<std::size_t>(defender_class)][static_cast<std::size_t>(attacker_class)];
}

std::int32_t shock_defender_hits(int roll, int column) { return results_entry(kDefenderHits, roll, column); }

std::int32_t shock_attacker_hits(int roll, int column) { return results_entry(kAttackerHits, roll, column); }

std::int32_t shock_column(const ShockContext& c) {
  // The sizes as compared are the stored ones; in the quotients a size below
  // 2 counts as 1.
  const std::int64_t as = c.attacker_size;
  const std::int64_t ds = c.defender_size;
  const std::int64_t a = as < 2 ? 1 : as;
  const std::int64_t d = ds < 2 ? 1 : ds;
  std::int64_t ratio = 0;
  if (c.manual_shock && c.charge) {
    ratio = ds > a ? 1 - d / a : div_up(a, d) - 1;
  } else if (ds > a) {
    ratio = 1 - div_up(d, a);
  } else if (as > d) {
    ratio = a / d - 1;
  }

  const int ac = c.attacker_class;
  const int dc = c.defender_class;
  std::int64_t column = shock_column_base(dc, c.position, ac) + ratio - 1;
  const bool phalanx_front = c.position == ShockPosition::Front && dc == kPhalanx;
  if (!c.manual_shock) {
    if (phalanx_front) column -= 3;
    if (c.attacker_cataphract) column += 2;
    if (c.defender_cataphract) column -= 2;
  } else {
    if (phalanx_front && c.charge && !c.all_phalanx) column -= 3;
    if (c.defender_cataphract || c.defender_cavalry) column -= 2;
  }
  if (c.second_game) {
    if (ac == kElephant && c.attacker_nation != kShockElephantNation && dc != kElephant) column += 1;
    if (c.printed_clash && (ac == kLegion || ac == kRomanCavalry || dc == kLegion || dc == kRomanCavalry)) {
      column += 1;
    }
  } else if (c.printed_clash && c.third_game) {
    column += 1;
  }
  column += c.shift;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(column, 0, kShockColumns - 1));
}

ShockSuperiority shock_superiority(const ShockContext& c) {
  const int ac = c.attacker_class;
  const int dc = c.defender_class;
  bool attacker = false;
  if (ac == kElephant && dc == kElephant && c.second_game && c.attacker_nation != kElephantTargetNation &&
      c.defender_nation == kElephantTargetNation) {
    attacker = true;
    if (!c.superiority_stacks) return {true, false};
  } else {
    const bool from_position =
        !c.attacker_engaged && !(is_cavalry(ac) && dc == kElephant) &&
        (c.position == ShockPosition::Rear || (c.position == ShockPosition::Flank && dc != kSkirmisher));
    if (from_position) {
      if (!c.superiority_stacks) return {true, false};
      attacker = true;
    }
  }

  const std::uint8_t entry = shock_superiority_entry(dc, ac);
  if (entry == 1) return {true, false};
  if (entry != 2) return {attacker, false};

  bool defender;
  if (dc == kLegion || dc == kHeavyInfantry) {
    defender = c.defender_missiles ? !(ac == kHeavyCavalry || ac == kRomanCavalry ||
                                       ac == kBarbarianCavalry || ac == kLightCavalry)
                                   : !(ac == kHeavyCavalry && c.attacker_cataphract);
  } else {
    defender = !(ac == kHeavyCavalry && c.attacker_cataphract && c.third_game);
    if (c.defender_missiles) {
      if (dc == kMediumInfantry && (ac == kRomanCavalry || ac == kLightCavalry)) defender = false;
      if ((dc == kLightInfantry || dc == kLightInfantry2) && ac == kLightCavalry) defender = false;
    }
  }
  return {attacker, defender};
}

}  // namespace tolvaran
