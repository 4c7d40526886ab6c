/*
 * Counts the cohesion hits of one step by reading fixed tables for the mover's group. Feature rows
 * are matched against the centre codes of the entered hex and the codes of the crossed side. A
 * level-change row then adds by size and direction, and mounted units take two more hits beside an
 * enemy elephant in play. The map's feature_costs picks the rows: 0 uses the older rows, and any
 * other value uses the third game's rows plus the water and side-10 rules written in code. Every
 * match adds, so features on one step stack, and entries of kNo count as nothing.
 */
#include "game/step_hits.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

#include "formats/unit_types.h"
#include "game/movement.h"

namespace tolvaran {
namespace {

// A table entry that adds nothing.
constexpr std::uint8_t kNo = 99;

// One row of a hit table: a feature code, where it is looked for, and the
// hits per group (foot, skirmisher, mounted, elephant, chariot).
enum class Where : std::uint8_t { Centre, Side };
struct HitRow {
  Where where;
  std::uint16_t code;
  // Indexed by the value of StepHitGroup, whose first five enumerators follow this order.
  std::array<std::uint8_t, 5> hits;
};

// The model of the first two games.
constexpr std::array<HitRow, 11> kOlderRows = {{
    {Where::Centre, 0, {0, 0, 0, 0, 0}},
    {Where::Centre, 1, {1, 0, 1, 1, kNo}},
    {Where::Centre, 2, {1, 0, 2, 1, kNo}},
    {Where::Centre, 3, {1, 1, 1, kNo, kNo}},
    {Where::Centre, 4, {1, 1, 1, 0, kNo}},
    {Where::Centre, 5, {1, 1, 2, kNo, kNo}},
    {Where::Side, 6, {1, 1, 1, 0, kNo}},
    {Where::Side, 8, {2, 1, 2, 1, kNo}},
    {Where::Side, 9, {1, 0, 1, 0, kNo}},
    {Where::Centre, 10, {1, 1, 1, kNo, kNo}},
    {Where::Side, 11, {kNo, kNo, kNo, kNo, kNo}},
}};

// The third game's model; its water row and the extra hit of side code 10
// are handled in code.
constexpr std::array<HitRow, 6> kThirdRows = {{
    {Where::Centre, 1, {1, 1, 1, 0, kNo}},
    {Where::Centre, 2, {1, 0, 1, 0, kNo}},
    {Where::Centre, 3, {1, 1, 1, kNo, kNo}},
    {Where::Centre, 5, {1, 1, 1, kNo, kNo}},
    {Where::Side, 10, {1, 1, 1, 1, kNo}},
    {Where::Side, 6, {1, 1, 1, 1, kNo}},
}};
// Added in the third game's model when the entered hex's terrain byte is 0, on top of any level
// entry.
constexpr std::array<std::uint8_t, 5> kWaterHits = {1, 1, 1, kNo, kNo};

// Level change by its size: up 1, down 1, up 2, down 2, 3 either way.
constexpr std::array<std::array<std::uint8_t, 5>, 5> kLevelHits = {{
    {1, 1, 1, 0, 1},
    {1, 0, 0, 0, 1},
    {2, 2, kNo, kNo, kNo},
    {2, 1, kNo, kNo, kNo},
    {kNo, 3, kNo, kNo, kNo},
}};

bool has_code(std::span<const std::uint16_t> codes, std::uint16_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Turns kNo, or any larger byte, into 0 hits.
std::uint32_t worth(std::uint8_t value) { return value < kNo ? value : 0; }

// The terrain byte is the level, with 0 counted as level 1, so a step from terrain 0 to 2 is a
// rise of 1. The hex must already have passed hex_on_map.
std::int32_t level_at(const BattleMap& map, Hex hex) {
  const std::int32_t t =
      map.terrain[static_cast<std::size_t>(hex.col) + static_cast<std::size_t>(hex.row) * map.width];
  return std::max(t, 1);
}

}  // namespace

// Leader is tested first and gets None, so its steps cost nothing. Indexes 8..12 are mounted
// whatever their names, and every class not named here falls to Foot.
StepHitGroup step_hit_group(UnitClass unit_class) {
  const int k = unit_class_index(unit_class);
  if (unit_class == UnitClass::Leader) return StepHitGroup::None;
  if (unit_class == UnitClass::Skirmisher) return StepHitGroup::Skirmisher;
  if (k >= 8 && k <= 12) return StepHitGroup::Mounted;
  if (unit_class == UnitClass::Elephant) return StepHitGroup::Elephant;
  if (unit_class == UnitClass::Chariot) return StepHitGroup::Chariot;
  return StepHitGroup::Foot;
}

std::uint32_t step_cohesion_hits(const Battle& battle, const BattleMap& map, UnitIndex unit, Hex from,
                                 Hex to) {
  const Unit* u = unit_at(battle, unit);
  if (!u) return 0;
  const StepHitGroup group = step_hit_group(unit_class_of(*u));
  if (group == StepHitGroup::None) return 0;
  if (!hex_on_map(map, from) || !hex_on_map(map, to)) return 0;
  const auto g = static_cast<std::size_t>(group);

  // Stays empty when `to` is not a neighbour of `from`, including when it is the same hex, so no
  // side row can match.
  std::span<const std::uint16_t> side;
  for (int s = 0; s < 6; ++s) {
    if (hex_neighbour(from, s) == to) {
      side = map_features_at_side(map, from.col, from.row, s);
      break;
    }
  }
  const auto centre = map_features_at_hex(map, to.col, to.row);

  std::uint32_t v = 0;
  const auto add_rows = [&](std::span<const HitRow> rows) {
    for (const HitRow& row : rows) {
      if (has_code(row.where == Where::Centre ? centre : side, row.code)) v += worth(row.hits[g]);
    }
  };
  if (map.feature_costs == 0) {
    add_rows(kOlderRows);
  } else {
    add_rows(kThirdRows);
    // Side 10 into a hex with centre code 4 costs one more hit, unless the hex left also has code
    // 4.
    if (has_code(side, 10) && has_code(centre, 4) &&
        !has_code(map_features_at_hex(map, from.col, from.row), 4)) {
      v += 1;
    }
    const std::size_t to_index =
        static_cast<std::size_t>(to.col) + static_cast<std::size_t>(to.row) * map.width;
    // In the older model, terrain 0 adds no hit of its own.
    if (map.terrain[to_index] == 0) v += worth(kWaterHits[g]);
  }

  const std::int32_t a = level_at(map, from);
  const std::int32_t b = level_at(map, to);
  const std::int32_t d = std::abs(b - a);
  if (d >= 1 && d <= 3) {
    // Rise 1 uses row 0, drop 1 row 1, rise 2 row 2, drop 2 row 3, and any change of 3 uses row 4.
    // For example, a step from level 3 to 1 gives d 2 and row 3. Changes above 3 add nothing.
    const std::size_t row = d == 3 ? 4 : static_cast<std::size_t>((d - 1) * 2 + (b < a ? 1 : 0));
    v += worth(kLevelHits[row][g]);
  }

  if (group == StepHitGroup::Mounted) {
    // Adds 2 at most once however many elephants qualify; own elephants, elephants not in play and
    // elephants farther than one hex do not count.
    const bool elephant_near = std::any_of(battle.units.begin(), battle.units.end(), [&](const Unit& other) {
      return other.army != u->army && other.status == UnitStatus::InPlay &&
             hex_distance(other.hex(), to) == 1 && unit_class_of(other) == UnitClass::Elephant;
    });
    if (elephant_near) v += 2;
  }
  return v;
}

}  // namespace tolvaran
