#include "game/command_range.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "formats/unit_types.h"
#include "game/activation.h"
#include "game/hex_search.h"
#include "game/movement.h"
#include "game/unit_cover.h"
#include "game/unit_geometry.h"

namespace tolvaran {
namespace {

bool has_code(std::span<const std::uint16_t> codes, std::uint16_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::int32_t level_at(const BattleMap& map, Hex hex) {
  const std::int32_t t =
      map.terrain[static_cast<std::size_t>(hex.col) + static_cast<std::size_t>(hex.row) * map.width];
  return std::max(t, 1);
}

// The hexes a leader's command reaches, over a window of the map around its
// hex: every step costs at least 1 and moves at most one column and one row,
// so nothing beyond the range in either can be reached. The leader's own hex
// is always in range, even off the map.
struct RangeWindow {
  bool valid = false;  // false for an out-of-range leader index: nothing is in range
  Hex origin;
  std::int64_t col0 = 0;
  std::int64_t row0 = 0;
  std::int64_t cols = 0;
  std::int64_t rows = 0;
  std::vector<std::int32_t> cost;  // least range cost per window hex, -1 where not reached

  std::optional<std::size_t> index(Hex hex) const {
    const std::int64_t c = std::int64_t{hex.col} - col0;
    const std::int64_t r = std::int64_t{hex.row} - row0;
    if (c < 0 || r < 0 || c >= cols || r >= rows) return std::nullopt;
    return static_cast<std::size_t>(c + r * cols);
  }
  bool contains(Hex hex) const {
    if (!valid) return false;
    if (hex == origin) return true;
    const auto i = index(hex);
    return i && cost[*i] >= 0;
  }
  // The best known cost of a hex the search has pushed.
  std::int64_t at(Hex hex) const { return cost[*index(hex)]; }
};

bool unit_in_range(const Unit& unit, const RangeWindow& range) {
  if (range.contains(unit.hex())) return true;
  const auto second = unit_second_hex(unit);
  return second && range.contains(*second);
}

RangeWindow range_window_search(const Battle& battle, const BattleMap& map, UnitIndex leader) {
  RangeWindow best;
  const Unit* lp = unit_at(battle, leader);
  if (!lp) return best;
  const Unit& l = *lp;
  best.valid = true;
  const std::int64_t range = l.is_leader ? l.command_range : 0;
  const Hex start = l.hex();
  best.origin = start;
  if (!hex_on_map(map, start)) return best;

  const auto width = static_cast<std::int64_t>(map.width);
  const auto height = static_cast<std::int64_t>(map.height);
  best.col0 = std::max<std::int64_t>(0, start.col - range);
  best.row0 = std::max<std::int64_t>(0, start.row - range);
  best.cols = std::min<std::int64_t>(width - 1, start.col + range) - best.col0 + 1;
  best.rows = std::min<std::int64_t>(height - 1, start.row + range) - best.row0 + 1;
  const auto cells = static_cast<std::size_t>(best.cols * best.rows);
  best.cost.assign(cells, -1);
  best.cost[*best.index(start)] = 0;

  // Every step costs at least 1; a unit further than its zone's reach beyond
  // the range cannot matter. What stands on each window hex is marked once:
  // own troops, enemy troops, and skirmishers of either army (which cancel
  // zones on their hex).
  const std::vector<UnitIndex> nearby = units_within(battle, start, range + 3);
  std::vector<std::uint8_t> standing(cells, 0);
  constexpr std::uint8_t kOwn = 1, kEnemy = 2, kSkirmisher = 4, kNearZone = 8;
  std::vector<UnitIndex> zone_holders;
  for (UnitIndex i : nearby) {
    const Unit& u = battle.units[i];
    if (!status_on_map(u.status)) continue;
    if (u.army != l.army && u.status == UnitStatus::InPlay) {
      zone_holders.push_back(i);
      // A zone reaches no further than 2 hexes from the unit's primary hex,
      // and a step changes the column and the row by at most 1 each.
      for (std::int64_t r = std::max<std::int64_t>(0, u.row - 2 - best.row0);
           r <= std::min<std::int64_t>(best.rows - 1, u.row + 2 - best.row0); ++r) {
        for (std::int64_t c = std::max<std::int64_t>(0, u.col - 2 - best.col0);
             c <= std::min<std::int64_t>(best.cols - 1, u.col + 2 - best.col0); ++c) {
          standing[static_cast<std::size_t>(c + r * best.cols)] |= kNearZone;
        }
      }
    }
    const std::uint8_t mark = static_cast<std::uint8_t>(
        (u.army == l.army ? kOwn : kEnemy) | (unit_class_of(u) == UnitClass::Skirmisher ? kSkirmisher : 0));
    if (const auto at = best.index(u.hex())) standing[*at] |= mark;
    if (const auto second = unit_second_hex(u)) {
      if (const auto at = best.index(*second)) standing[*at] |= mark;
    }
  }
  // Zones are looked at only near an enemy unit in play (only those hold
  // one), and where no skirmisher stands.
  const UnitScope zone_scope(battle, zone_holders);

  HexSearchQueue queue;
  queue.push({0, start});
  while (const auto entry = hex_search_next(queue, best)) {
    const Hex x = entry->hex;
    const std::int64_t g = entry->cost;
    const std::uint8_t here = standing[*best.index(x)];
    if (x != start && (here & (kOwn | kSkirmisher | kNearZone)) == kNearZone &&
        in_enemy_zoc(zone_scope, map, l.army, x)) {
      continue;
    }
    const std::int32_t level_x = level_at(map, x);
    for (int s = 0; s < 6; ++s) {
      const auto t = hex_neighbour(x, s);
      if (!t || !hex_on_map(map, *t)) continue;
      if (has_code(map_features_at_side(map, x.col, x.row, s), feature::kSideClosed)) continue;
      const std::int32_t diff = std::abs(level_x - level_at(map, *t));
      if (diff > 1) continue;
      const std::int64_t n = g + 1 + diff;
      if (n > range) continue;
      const std::size_t ti = *best.index(*t);
      if (standing[ti] & kEnemy) continue;
      if (best.cost[ti] >= 0 && best.cost[ti] <= n) continue;
      best.cost[ti] = static_cast<std::int32_t>(n);
      queue.push({n, *t});
    }
  }
  return best;
}

}  // namespace

std::map<Hex, std::int32_t> command_range_search(const Battle& battle, const BattleMap& map,
                                                 UnitIndex leader) {
  const RangeWindow window = range_window_search(battle, map, leader);
  std::map<Hex, std::int32_t> best;
  if (!window.valid) return best;
  if (window.cost.empty()) {
    best.emplace(window.origin, 0);
    return best;
  }
  // Column-major is the map's own key order.
  for (std::int64_t c = 0; c < window.cols; ++c) {
    for (std::int64_t r = 0; r < window.rows; ++r) {
      const std::int32_t cost = window.cost[static_cast<std::size_t>(c + r * window.cols)];
      if (cost < 0) continue;
      best.emplace_hint(best.end(), Hex{static_cast<std::int32_t>(window.col0 + c), static_cast<std::int32_t>(window.row0 + r)},
                        cost);
    }
  }
  return best;
}

std::vector<UnitIndex> leader_command_units(const Battle& battle, const BattleMap& map, UnitIndex leader) {
  std::vector<UnitIndex> result;
  const Unit* lp = unit_at(battle, leader);
  if (!lp || !lp->is_leader) return result;
  const Unit& l = *lp;
  const RangeWindow range = range_window_search(battle, map, leader);

  struct SubRange {
    std::int16_t group;
    RangeWindow range;
  };
  std::vector<SubRange> subs;
  for (UnitIndex i = 0; i < battle.units.size(); ++i) {
    const Unit& m = battle.units[i];
    if (i == leader || !m.is_leader || !status_on_map(m.status) || m.army != l.army) continue;
    if (unit_in_range(m, range)) subs.push_back({m.group, range_window_search(battle, map, i)});
  }

  for (UnitIndex i = 0; i < battle.units.size(); ++i) {
    const Unit& u = battle.units[i];
    if (u.is_leader || !status_on_map(u.status) || u.army != l.army) continue;
    const bool commanded =
        unit_in_range(u, range) || std::any_of(subs.begin(), subs.end(), [&](const SubRange& sub) {
          return sub.group == u.group && unit_in_range(u, sub.range);
        });
    if (commanded) result.push_back(i);
  }
  return result;
}

std::vector<std::size_t> game_first_command_preview(const Scenario& scenario, const BattleMap& map,
                                                    std::uint32_t seed) {
  // The battle's units and superiors as a new battle gets them, with every
  // rule option off; the draw uses an activation state of its own.
  const Game game = game_new(scenario, map, seed);
  Activation activation = activation_new(game.battle, game.first_game_battle);
  GameRng rng{seed};
  const auto first = activation_turn_setup(activation, game.battle, rng);
  std::vector<std::size_t> result;
  if (!first) return result;
  for (UnitIndex i : leader_command_units(game.battle, map, *first)) {
    result.push_back(game.battle.units[i].scenario_index);
  }
  return result;
}

bool triarii_held(const Game& game, UnitIndex unit) {
  const Unit* up = unit_at(game.battle, unit);
  if (!up || game.game_kind != 1 || !game.triarii_rule || up->nation != 6) return false;
  const Unit& u = *up;
  if (u.unit_type >= kUnitTypeCount) return false;
  const auto name = unit_type_name(static_cast<UnitTypeId>(u.unit_type));
  if (!name || name->find("Triarii") == std::string_view::npos) return false;
  const auto& units = game.battle.units;
  const bool legion_near = std::any_of(units.begin(), units.end(), [&](const Unit& o) {
    return o.army == u.army && o.status == UnitStatus::InPlay && o.legion != 0 &&
           hex_distance(o.hex(), u.hex()) <= 6;
  });
  if (!legion_near) return false;
  const bool enemy_near = std::any_of(units.begin(), units.end(), [&](const Unit& o) {
    return o.army != u.army && status_on_map(o.status) && !o.is_leader &&
           unit_class_of(o) != UnitClass::Elephant && hex_distance(o.hex(), u.hex()) <= 3;
  });
  return !enemy_near;
}

std::vector<UnitIndex> game_commanded_units(const Game& game) {
  std::vector<UnitIndex> result;
  for (UnitIndex i : game.command_list) {
    if (!triarii_held(game, i)) result.push_back(i);
  }
  return result;
}

}  // namespace tolvaran
