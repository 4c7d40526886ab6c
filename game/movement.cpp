#include "game/movement.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <span>

#include "game/hex_search.h"
#include "game/unit_cover.h"
#include "game/unit_geometry.h"

namespace tolvaran {
namespace {

bool has_code(std::span<const std::uint16_t> codes, std::uint16_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::int32_t terrain_at(const BattleMap& map, Hex hex) {
  return map.terrain[static_cast<std::size_t>(hex.col) + static_cast<std::size_t>(hex.row) * map.width];
}

bool is_mounted(UnitClass c) {
  const int k = unit_class_index(c);
  return k >= 8 && k <= 12;
}

// The largest level change a class may make in one step.
std::int32_t climb_limit(UnitClass c, std::uint8_t elevation_mode) {
  const int k = unit_class_index(c);
  if (k >= 8 && k <= 14) return 1;
  if (c == UnitClass::Skirmisher) return elevation_mode == 1 ? 2 : 3;
  return 2;
}

// Movement points for a level change from x to y.
std::int32_t slope_cost(std::int32_t x, std::int32_t y, std::uint8_t elevation_mode) {
  const std::int32_t d = std::abs(x - y);
  if (elevation_mode == 2) return d;
  if (d >= 3) return 2;
  if (y < x) return 1;
  return d;
}

// Movement value of a centre code in the older model.
std::int32_t older_feature_value(std::uint16_t code) {
  static constexpr std::int32_t kValues[11] = {1, 2, 1, 2, 1, 2, 0, 0, 0, 0, 2};
  return code <= 10 ? kValues[code] : 0;
}

// The sides across which a unit's zone of control reaches, in order: its two
// front sides, and for a skirmisher with missiles under manual movement also
// the two sides next to them. None when the unit has no zone.
struct ZocSides {
  UnitClass unit_class = UnitClass::Leader;
  std::array<int, 4> sides{};
  int count = 0;
};

std::optional<ZocSides> zoc_sides(const Battle& battle, const Unit& u) {
  if (u.is_leader || u.status != UnitStatus::InPlay) return std::nullopt;
  const auto front = facing_front_sides(u.facing);
  const UnitClass k = unit_class_of(u);
  if (!front || k == UnitClass::Leader) return std::nullopt;
  ZocSides z{k, {(*front)[0], (*front)[1], 0, 0}, 2};
  if (k == UnitClass::Skirmisher && battle.rule_options.manual_movement && u.missile_type != 0 &&
      u.missiles != 0) {
    const auto is_front = [&](int s) { return s == (*front)[0] || s == (*front)[1]; };
    for (int i = 0; i < 6; ++i) {
      if (!is_front(i) && (is_front((i + 1) % 6) || is_front((i + 5) % 6))) z.sides[z.count++] = i;
    }
  }
  return z;
}

// Does the unit's zone of control reach `hex`? The same as `hex` being in
// unit_zoc_hexes, without building the list.
bool zoc_reaches(const Battle& battle, const BattleMap& map, const Unit& u, Hex hex) {
  const auto z = zoc_sides(battle, u);
  if (!z) return false;
  const auto check = [&](Hex h) {
    for (int i = 0; i < z->count; ++i) {
      const auto n = hex_neighbour(h, z->sides[i]);
      if (n && *n == hex && step_allowed(map, z->unit_class, h, z->sides[i])) return true;
    }
    return false;
  };
  if (check(u.hex())) return true;
  const auto second = unit_second_hex(u);
  return second && check(*second);
}

bool is_two_hex(const Unit& u) {
  return u.unit_type < kUnitTypeCount && unit_type_is_phalanx(static_cast<UnitTypeId>(u.unit_type));
}

bool in_enemy_zoc_scoped(const UnitScope& scope, const BattleMap& map, std::uint8_t army, Hex hex) {
  const Battle& battle = scope.battle();
  const auto skirmisher_there = find_unit_covering(scope, hex, CoverStatus::OnMap, [&](UnitIndex i) {
    return unit_class_of(battle.units[i]) == UnitClass::Skirmisher;
  });
  if (skirmisher_there) return false;
  return scope.any_of([&](UnitIndex i) {
    const Unit& u = battle.units[i];
    if (u.army == army || u.status != UnitStatus::InPlay) return false;
    // A zone reaches only the neighbours of the unit's hexes, and the second
    // hex neighbours the primary one (a distance of at least the columns
    // between them).
    if (std::abs(std::int64_t{u.col} - hex.col) > 2 || hex_distance(u.hex(), hex) > 2) return false;
    return zoc_reaches(battle, map, u, hex);
  });
}

bool hex_free_scoped(const UnitScope& scope, UnitIndex unit, Hex hex) {
  const auto& units = scope.battle().units;
  const std::uint8_t army = units[unit].army;
  return !find_unit_covering(scope, hex, CoverStatus::NotEliminated, [&](UnitIndex i) {
    return i != unit && !(units[i].is_leader && units[i].army == army);
  });
}

}  // namespace

std::int32_t penalised_budget(const Battle& battle, const Unit& u, std::int32_t budget) {
  if (facing_penalised(battle, u)) {
    return budget == INT32_MIN ? budget : budget - 1;
  }
  return budget;
}

namespace {

}  // namespace

UnitClass unit_class_of(const Unit& unit) {
  if (unit.unit_type >= kUnitTypeCount) return UnitClass::Leader;
  return unit_type_class(static_cast<UnitTypeId>(unit.unit_type));
}

StepCost step_cost(const BattleMap& map, UnitClass unit_class, Hex hex, int side_index) {
  if (side_index < 0 || side_index >= 6 || !hex_on_map(map, hex)) return {};
  const auto target = hex_neighbour(hex, side_index);
  if (!target || !hex_on_map(map, *target)) return {};
  if (map.feature_codes.empty()) {
    // No feature on any hex or side (most maps): no road, and the climb
    // decides what the ground does not.
    const std::int32_t e = terrain_at(map, hex);
    const std::int32_t f = terrain_at(map, *target);
    const std::int32_t ea = std::max(e, 1);
    const std::int32_t fa = std::max(f, 1);
    if (std::abs(ea - fa) > climb_limit(unit_class, map.elevation_mode)) return {};
    if (map.feature_costs == 0) return {true, 1 + slope_cost(e, f, map.elevation_mode)};
    if ((unit_class == UnitClass::Elephant || unit_class == UnitClass::Chariot) && f == 0) return {};
    return {true, 1 + slope_cost(ea, fa, map.elevation_mode)};
  }
  const auto side = map_features_at_side(map, hex.col, hex.row, side_index);
  const auto here = map_features_at_hex(map, hex.col, hex.row);
  const auto there = map_features_at_hex(map, target->col, target->row);
  const std::int32_t e = terrain_at(map, hex);
  const std::int32_t f = terrain_at(map, *target);
  const std::int32_t ea = std::max(e, 1);
  const std::int32_t fa = std::max(f, 1);
  const std::int32_t limit = climb_limit(unit_class, map.elevation_mode);
  const bool road = has_code(here, feature::kRoad) && has_code(there, feature::kRoad);

  if (map.feature_costs != 0) {
    if (has_code(side, feature::kSideClosed)) return {};
    if (has_code(side, 9) || has_code(side, 11)) return {};
    if (unit_class == UnitClass::Chariot && (has_code(there, 1) || has_code(there, 2) || has_code(there, 3) ||
                                             has_code(there, 5) || has_code(side, 6) || has_code(side, 10))) {
      return {};
    }
    if ((unit_class == UnitClass::Elephant || unit_class == UnitClass::Chariot) &&
        (f == 0 || has_code(there, 3))) {
      return {};
    }
    if (std::abs(ea - fa) > limit) return {};
    if (road) return {true, 1};
    std::int32_t cost = (has_code(there, 1) || has_code(there, 3) || has_code(there, 5)) ? 2 : 1;
    if (has_code(side, 6)) cost += 1;
    if (has_code(side, 10)) {
      if (!has_code(there, 4)) {
        cost += 1;
      } else {
        cost += has_code(here, 4) ? 1 : 2;
      }
    }
    return {true, cost + slope_cost(ea, fa, map.elevation_mode)};
  }

  if (map.road_moves != 0 && road && !has_code(side, feature::kSideClosed)) return {true, 1};
  if (has_code(side, feature::kSideClosed)) return {};
  if (unit_class == UnitClass::Elephant && has_code(there, 3)) return {};
  if (unit_class == UnitClass::Chariot) {
    for (std::uint16_t code : {1, 2, 3, 4, 5}) {
      if (has_code(there, code)) return {};
    }
  }
  if (std::abs(ea - fa) > limit) return {};
  std::int32_t cost;
  if (has_code(side, 11)) {
    cost = 99;
  } else {
    cost = 1;
    for (std::uint16_t code : there) cost = std::max(cost, older_feature_value(code));
  }
  if (has_code(side, 6)) cost += 1;
  return {true, cost + slope_cost(e, f, map.elevation_mode)};
}

bool step_allowed(const BattleMap& map, UnitClass unit_class, Hex hex, int side_index) {
  if (side_index < 0 || side_index >= 6 || !hex_on_map(map, hex)) return false;
  const auto target = hex_neighbour(hex, side_index);
  if (!target || !hex_on_map(map, *target)) return false;
  const std::int32_t f = terrain_at(map, *target);
  const std::int32_t ea = std::max(terrain_at(map, hex), 1);
  const std::int32_t fa = std::max(f, 1);
  const bool too_steep = std::abs(ea - fa) > climb_limit(unit_class, map.elevation_mode);
  const bool chariot = unit_class == UnitClass::Chariot;
  if (map.feature_codes.empty()) {
    // No feature on any hex or side (most maps): only the climb decides, and
    // in the cost model ground 0 stops elephants and chariots.
    if (map.feature_costs != 0 && (unit_class == UnitClass::Elephant || chariot) && f == 0) return false;
    return !too_steep;
  }
  const auto side = map_features_at_side(map, hex.col, hex.row, side_index);
  const auto there = map_features_at_hex(map, target->col, target->row);
  const bool closed = has_code(side, feature::kSideClosed);

  if (map.feature_costs != 0) {
    if (closed || has_code(side, 9) || has_code(side, 11)) return false;
    if (chariot && (has_code(there, 1) || has_code(there, 2) || has_code(there, 3) || has_code(there, 5) ||
                    has_code(side, 6) || has_code(side, 10))) {
      return false;
    }
    if ((unit_class == UnitClass::Elephant || chariot) && (f == 0 || has_code(there, 3))) return false;
    return !too_steep;  // a road only lowers the cost
  }

  if (closed) return false;
  // A road along the step is taken whatever the ground and the climb.
  if (map.road_moves != 0 && has_code(there, feature::kRoad) &&
      has_code(map_features_at_hex(map, hex.col, hex.row), feature::kRoad)) {
    return true;
  }
  if (unit_class == UnitClass::Elephant && has_code(there, 3)) return false;
  if (chariot) {
    for (std::uint16_t code : {1, 2, 3, 4, 5}) {
      if (has_code(there, code)) return false;
    }
  }
  return !too_steep;
}

std::vector<Hex> hexes_in_front_arc(std::int32_t col, std::int32_t row, int facing, std::int32_t distance) {
  const auto front = facing_front_sides(facing);
  std::vector<Hex> result;
  if (!front) return result;
  std::vector<Hex> frontier{Hex{col, row}};
  for (std::int32_t step = 0; step < distance; ++step) {
    std::vector<Hex> next;
    for (Hex h : frontier) {
      for (int s : *front) {
        const auto n = hex_neighbour(h, s);
        if (!n || std::find(result.begin(), result.end(), *n) != result.end()) continue;
        result.push_back(*n);
        next.push_back(*n);
      }
    }
    if (next.empty()) break;
    frontier = std::move(next);
  }
  return result;
}

ZocReach unit_zoc_reach(const Battle& battle, const BattleMap& map, const Unit& unit) {
  ZocReach result;
  const auto z = zoc_sides(battle, unit);
  if (!z) return result;
  const auto from = [&](Hex h) {
    for (int i = 0; i < z->count; ++i) {
      if (!step_allowed(map, z->unit_class, h, z->sides[i])) continue;
      if (const auto n = hex_neighbour(h, z->sides[i])) result.hexes[result.count++] = *n;
    }
  };
  from(unit.hex());
  if (const auto second = unit_second_hex(unit)) from(*second);
  return result;
}

std::vector<Hex> unit_zoc_hexes(const Battle& battle, const BattleMap& map, UnitIndex unit) {
  std::vector<Hex> result;
  const Unit* u = unit_at(battle, unit);
  if (!u) return result;
  const ZocReach reach = unit_zoc_reach(battle, map, *u);
  for (Hex n : reach.view()) {
    if (std::find(result.begin(), result.end(), n) == result.end()) result.push_back(n);
  }
  return result;
}

bool in_enemy_zoc(const Battle& battle, const BattleMap& map, std::uint8_t army, Hex hex) {
  return in_enemy_zoc_scoped(UnitScope(battle), map, army, hex);
}

bool in_enemy_zoc(const UnitScope& scope, const BattleMap& map, std::uint8_t army, Hex hex) {
  return in_enemy_zoc_scoped(scope, map, army, hex);
}

bool hex_free_for_unit(const Battle& battle, UnitIndex unit, Hex hex) {
  if (!unit_at(battle, unit)) return true;
  return hex_free_scoped(UnitScope(battle), unit, hex);
}

MovementSearch movement_search(const Battle& battle, const BattleMap& map, UnitIndex unit,
                               std::int32_t budget) {
  MovementSearch result;
  const Unit* up = unit_at(battle, unit);
  if (!up) return result;
  const Unit& u = *up;
  const UnitClass k = unit_class_of(u);
  const auto front = facing_front_sides(u.facing);
  if (!front || k == UnitClass::Leader) return result;
  const Hex start = u.hex();
  const bool two_hex = is_two_hex(u);
  const RuleOptions& options = battle.rule_options;

  // May the unit leave a zone it starts in, and does it ignore zones?
  const bool fresh = u.movement_left >= u.movement_allowance;
  bool may_leave = fresh;
  bool free = false;
  if (options.manual_movement) {
    const bool third_game = battle_is_third_game(battle);
    free = third_game && k == UnitClass::Skirmisher;
    if (!fresh) {
      may_leave = false;
    } else if (!third_game) {
      bool faster = true;
      for (UnitIndex i = 0; i < battle.units.size(); ++i) {
        const Unit& other = battle.units[i];
        if (other.army == u.army || other.status != UnitStatus::InPlay) continue;
        if (!zoc_reaches(battle, map, other, start)) continue;
        const bool outpaces = u.movement_allowance > other.movement_allowance ||
                              (k == UnitClass::LightCavalry && other.unit_type < kUnitTypeCount &&
                               unit_type_is_cataphract(static_cast<UnitTypeId>(other.unit_type)));
        if (!outpaces) faster = false;
      }
      may_leave = faster;
      if (battle_is_first_game(battle) && may_leave) {
        bool room = false;
        for (int s : *front) {
          const auto n = hex_neighbour(start, s);
          if (n && hex_on_map(map, *n) && hex_free_for_unit(battle, unit, *n)) {
            room = true;
            break;
          }
        }
        may_leave = room;
      }
    }
  }

  // Every step costs at least 1, so the search stays within `budget` steps of
  // the start; a unit can matter to it only from a few hexes further (its
  // zone reaches two hexes from its primary hex, and the second hex of a
  // two-hex mover lies one beyond the hex it enters).
  const std::vector<UnitIndex> nearby = units_within(battle, start, std::max<std::int64_t>(budget, 0) + 4);
  const UnitScope scope(battle, nearby);
  const auto second_on = [&](Hex h) { return hex_neighbour_for_facing(h.col, h.row, u.facing); };
  // No step leaves a hex off the map.
  if (!hex_on_map(map, start)) return result;

  // The search's hexes lie within `budget` of the start, and the second hexes
  // of a two-hex mover one beyond. What stands on each of them is marked once
  // from the units the search looks at: units that keep the mover out,
  // skirmishers on the map (which cancel zones on their hex), and the zones
  // of enemy units in play. A hex outside the window is asked of the units
  // themselves.
  const SearchWindow window(map, start, std::max<std::int64_t>(budget, 0) + 1);
  // Per window hex: what stands on it, whether an enemy's zone reaches it
  // (worked out the first time the search asks), and the search's own state.
  constexpr std::uint8_t kTaken = 1, kSkirmisher = 2, kZone = 4, kZoneKnown = 8;
  constexpr std::size_t kNone = SIZE_MAX;
  struct Cell {
    std::int64_t cost = -1;
    std::size_t from = kNone;
    std::uint8_t marks = 0;
    bool expanded = false;
  };
  std::vector<Cell> cells(window.size());
  // The enemies in play whose zone may reach into the window.
  std::vector<UnitIndex> zone_units;
  zone_units.reserve(nearby.size());
  for (UnitIndex i : nearby) {
    const Unit& o = battle.units[i];
    std::uint8_t mark = 0;
    if (o.status != UnitStatus::Eliminated && i != unit && !(o.is_leader && o.army == u.army)) mark |= kTaken;
    if (status_on_map(o.status) && unit_class_of(o) == UnitClass::Skirmisher) mark |= kSkirmisher;
    if (mark != 0) {
      if (const auto at = window.index(o.hex())) cells[*at].marks |= mark;
      if (const auto second = unit_second_hex(o)) {
        if (const auto at = window.index(*second)) cells[*at].marks |= mark;
      }
    }
    // A zone reaches no further than 2 columns and rows from the unit's hex.
    if (o.army != u.army && o.status == UnitStatus::InPlay && window.near(o.hex(), 2)) zone_units.push_back(i);
  }
  // Whether an enemy's zone reaches a window hex: a zone reaches only the
  // neighbours of the unit's hexes, and the second hex neighbours the
  // primary one.
  const auto zone_at = [&](std::size_t at, Hex h) {
    Cell& cell = cells[at];
    if (!(cell.marks & kZoneKnown)) {
      cell.marks |= kZoneKnown;
      for (UnitIndex i : zone_units) {
        const Unit& o = battle.units[i];
        if (std::abs(std::int64_t{o.col} - h.col) > 2 || hex_distance(o.hex(), h) > 2) continue;
        if (zoc_reaches(battle, map, o, h)) {
          cell.marks |= kZone;
          break;
        }
      }
    }
    return (cell.marks & kZone) != 0;
  };
  const auto enemy_zoc = [&](Hex h) {
    const auto at = window.index(h);
    if (!at) return in_enemy_zoc_scoped(scope, map, u.army, h);
    return !(cells[*at].marks & kSkirmisher) && zone_at(*at, h);
  };
  const auto hex_free = [&](Hex h) {
    const auto at = window.index(h);
    return at ? !(cells[*at].marks & kTaken) : hex_free_scoped(scope, unit, h);
  };
  // The least known costs, as hex_search_next reads them.
  struct Costs {
    const SearchWindow& window;
    const std::vector<Cell>& cells;
    std::int64_t at(Hex hex) const { return cells[*window.index(hex)].cost; }
  };

  const std::size_t start_at = *window.index(start);
  cells[start_at].cost = 0;
  // The hexes given a cost, kept as the corners of a box around them: only
  // the box is read back for the result.
  std::int64_t c_lo = start.col, c_hi = start.col, r_lo = start.row, r_hi = start.row;
  std::size_t linked = 0;
  std::vector<HexSearchEntry> queue_store;
  queue_store.reserve(64);
  HexSearchQueue queue(HexSearchOrder{}, std::move(queue_store));
  queue.push({0, start});
  while (const auto entry = hex_search_next(queue, Costs{window, cells})) {
    const Hex x = entry->hex;
    const std::size_t x_at = *window.index(x);
    const std::int64_t g = entry->cost;
    cells[x_at].expanded = true;

    if (!free) {
      if (enemy_zoc(x) && !(x == start && may_leave)) continue;
      if (two_hex) {
        const auto second = second_on(x);
        if (second && enemy_zoc(*second)) continue;
      }
    }

    for (int s : *front) {
      const StepCost step = step_cost(map, k, x, s);
      if (!step.allowed) continue;
      const Hex t = *hex_neighbour(x, s);  // on the map: the step is allowed
      const std::int64_t n = g + step.cost;
      if (n > budget) continue;
      if (!hex_free(t)) continue;
      if (two_hex) {
        const auto second_x = second_on(x);
        const auto second_t = second_on(t);
        if (!second_x || !second_t || !step_allowed(map, k, *second_x, s) || !hex_free(*second_t)) {
          continue;
        }
      }
      if (is_mounted(k) && (map.feature_costs != 0 || enemy_zoc(t))) {
        const bool elephant_zone = scope.any_of([&](UnitIndex i) {
          const Unit& other = battle.units[i];
          return other.army != u.army && hex_distance(other.hex(), t) == 1 &&
                 unit_class_of(other) == UnitClass::Elephant && zoc_reaches(battle, map, other, t);
        });
        if (elephant_zone) continue;
      }
      Cell& target = cells[*window.index(t)];  // within `budget` of the start
      if (target.cost >= 0 && target.cost <= n) continue;
      target.cost = n;
      if (target.from == kNone) ++linked;
      target.from = x_at;
      c_lo = std::min<std::int64_t>(c_lo, t.col);
      c_hi = std::max<std::int64_t>(c_hi, t.col);
      r_lo = std::min<std::int64_t>(r_lo, t.row);
      r_hi = std::max<std::int64_t>(r_hi, t.row);
      queue.push({n, t});
    }
  }
  result.reached.reserve(linked);
  result.from.reserve(linked);
  for (std::int64_t c = c_lo; c <= c_hi; ++c) {
    for (std::int64_t r = r_lo; r <= r_hi; ++r) {
      const Hex h{static_cast<std::int32_t>(c), static_cast<std::int32_t>(r)};
      const std::size_t i = *window.index(h);
      const Cell& cell = cells[i];
      if (cell.expanded && i != start_at) result.reached.append(h, static_cast<std::int32_t>(cell.cost));
      if (cell.from != kNone) result.from.append(h, window.hex_at(cell.from));
    }
  }
  return result;
}

MovementSearch movement_search_penalised(const Battle& battle, const BattleMap& map, UnitIndex unit,
                                         std::int32_t budget) {
  const Unit* u = unit_at(battle, unit);
  if (!u) return {};
  return movement_search(battle, map, unit, penalised_budget(battle, *u, budget));
}

std::optional<std::vector<Hex>> movement_search_path(const MovementSearch& search, Hex start, Hex target) {
  if (!search.reached.contains(target)) return std::nullopt;
  std::vector<Hex> path{target};
  // Every reached hex has a link, and links strictly lower the cost, so the
  // walk ends at the start.
  for (Hex h = search.from.at(target); h != start; h = search.from.at(h)) path.push_back(h);
  std::reverse(path.begin(), path.end());
  return path;
}

std::optional<std::vector<Hex>> movement_path(const Battle& battle, const BattleMap& map, UnitIndex unit,
                                              std::int32_t budget, Hex target) {
  const Unit* u = unit_at(battle, unit);
  if (!u) return std::nullopt;
  return movement_search_path(movement_search_penalised(battle, map, unit, budget), u->hex(), target);
}

std::vector<Hex> unit_legal_destinations(const Battle& battle, const BattleMap& map, UnitIndex unit,
                                         std::int32_t budget) {
  std::vector<Hex> list;
  const Unit* u = unit_at(battle, unit);
  if (!u) return list;
  const auto reached = unit_reach_map(battle, map, unit, budget);
  const bool with_second = is_two_hex(*u) && facing_is_valid(u->facing);
  for (const auto& [hex, cost] : reached) {
    list.push_back(hex);
    if (with_second) {
      if (const auto second = hex_neighbour_for_facing(hex.col, hex.row, u->facing)) list.push_back(*second);
    }
  }
  const auto present_second = unit_second_hex(*u);
  std::erase_if(list, [&](Hex h) { return h == u->hex() || (present_second && h == *present_second); });
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  return list;
}

bool movement_search_destination(const MovementSearch& search, const Unit& unit, Hex hex) {
  if (hex == unit.hex()) return false;
  if (const auto present_second = unit_second_hex(unit); present_second && hex == *present_second) return false;
  if (search.reached.contains(hex)) return true;
  if (!is_two_hex(unit) || !facing_is_valid(unit.facing)) return false;
  return std::any_of(search.reached.begin(), search.reached.end(), [&](const auto& entry) {
    const auto second = hex_neighbour_for_facing(entry.first.col, entry.first.row, unit.facing);
    return second && *second == hex;
  });
}

std::map<Hex, std::int32_t> unit_reach_map(const Battle& battle, const BattleMap& map, UnitIndex unit,
                                           std::int32_t budget) {
  std::map<Hex, std::int32_t> out;
  for (const auto& [hex, cost] : movement_search_penalised(battle, map, unit, budget).reached) {
    out.emplace_hint(out.end(), hex, cost);
  }
  return out;
}

std::vector<Hex> movement_reach(const Battle& battle, const BattleMap& map, UnitIndex unit,
                                std::int32_t budget) {
  std::vector<Hex> result;
  const Unit* up = unit_at(battle, unit);
  if (!up) return result;
  const Unit& u = *up;
  const Hex start = u.hex();

  // No step leaves a hex off the map: a start off it reaches nothing else.
  if (!hex_on_map(map, start)) {
    result.push_back(start);
    return result;
  }
  // Every step costs at least 1, so the search stays within `budget` of the
  // start. Marked once on that window: hexes next to an enemy on the map
  // (never entered) and hexes another unit that is not eliminated stands on
  // (reached, but not given).
  const SearchWindow window(map, start, std::max<std::int64_t>(budget, 0));
  constexpr std::uint8_t kNearEnemy = 1, kHeld = 2;
  std::vector<std::uint8_t> marks(window.size(), 0);
  for (const Unit& other : battle.units) {
    if (&other == &u || other.status == UnitStatus::Eliminated) continue;
    if (const auto at = window.index(other.hex())) marks[*at] |= kHeld;
    if (other.army == u.army || !status_on_map(other.status) || !window.near(other.hex(), 1)) continue;
    if (const auto at = window.index(other.hex())) marks[*at] |= kNearEnemy;
    for (int s = 0; s < 6; ++s) {
      const auto n = hex_neighbour(other.hex(), s);
      if (!n) continue;
      if (const auto at = window.index(*n)) marks[*at] |= kNearEnemy;
    }
  }

  // Only which hexes are reached comes out, not the way: a step costs 1 or
  // 2, and the hexes waiting at costs g, g + 1 and g + 2 are kept in three
  // rolling buckets (a hex enters a bucket at most once per cost). A hex of
  // cost `budget` is not expanded: every step from it costs more.
  WindowCosts best(window);
  const std::size_t cells = window.size();
  best.cost[*window.index(start)] = 0;
  const auto queue = std::make_unique_for_overwrite<std::size_t[]>(3 * cells);
  std::array<std::size_t, 3> filled{1, 0, 0};
  queue[0] = *window.index(start);
  std::size_t waiting = 1;
  for (std::int64_t g = 0; waiting > 0 && g < budget; ++g) {
    const std::size_t b = static_cast<std::size_t>(g % 3);
    for (std::size_t k = 0; k < filled[b]; ++k) {
      const std::size_t x_at = queue[b * cells + k];
      if (best.cost[x_at] < g) continue;  // reached more cheaply since
      const Hex x = window.hex_at(x_at);
      for (int s = 0; s < 6; ++s) {
        const auto t = hex_neighbour(x, s);
        if (!t || !hex_on_map(map, *t)) continue;
        if (has_code(map_features_at_side(map, x.col, x.row, s), feature::kSideClosed)) continue;
        const std::int32_t diff = std::abs(std::max(terrain_at(map, x), 1) - std::max(terrain_at(map, *t), 1));
        if (diff > 1) continue;
        const std::int64_t n = g + 1 + diff;
        if (n > budget) continue;
        const std::size_t t_at = *window.index(*t);  // within `budget` of the start
        if (marks[t_at] & kNearEnemy) continue;
        if (best.cost[t_at] >= 0 && best.cost[t_at] <= n) continue;
        best.cost[t_at] = n;
        const std::size_t nb = static_cast<std::size_t>(n % 3);
        queue[nb * cells + filled[nb]++] = t_at;
        ++waiting;
      }
    }
    waiting -= filled[b];
    filled[b] = 0;
  }

  window.for_each_in_hex_order([&](std::size_t i) {
    const Hex hex = window.hex_at(i);
    if (best.cost[i] >= 0 && hex != start && !(marks[i] & kHeld)) result.push_back(hex);
  });
  result.push_back(start);
  return result;
}

std::size_t unit_valid_move_count(const Battle& battle, const BattleMap& map, UnitIndex unit, std::int32_t budget) {
  return unit_legal_destinations(battle, map, unit, budget).size();
}

}  // namespace tolvaran
