#include "game/command_range.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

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

// The hexes a leader's command reaches with their least cost, over the
// window of the map within its range. The leader's own hex is always in
// range, even off the map.
struct RangeWindow {
  bool valid = false;  // false for an out-of-range leader index: nothing is in range
  Hex origin;
  WindowCosts best;

  bool contains(Hex hex) const {
    if (!valid) return false;
    if (hex == origin) return true;
    const auto i = best.window.index(hex);
    return i && best.cost[*i] >= 0;
  }
};

bool unit_in_range(const Unit& unit, const RangeWindow& range) {
  if (range.contains(unit.hex())) return true;
  const auto second = unit_second_hex(unit);
  return second && range.contains(*second);
}

// The zone hexes of each unit, worked out the first time a search asks: a
// unit's zone does not depend on who searches, so the searches of one
// leader's command share them.
class ZoneCache {
 public:
  explicit ZoneCache(std::size_t units) : zones_(units) {}
  const ZocReach& of(const Battle& battle, const BattleMap& map, UnitIndex unit) {
    auto& zone = zones_[unit];
    if (!zone) zone = unit_zoc_reach(battle, map, battle.units[unit]);
    return *zone;
  }

 private:
  std::vector<std::optional<ZocReach>> zones_;
};

// Whether any side of the map is closed: on a map without one (most maps)
// the searches need not look the sides up.
bool map_has_closed_sides(const BattleMap& map) {
  return std::find(map.feature_codes.begin(), map.feature_codes.end(), feature::kSideClosed) !=
         map.feature_codes.end();
}

RangeWindow range_window_search(const Battle& battle, const BattleMap& map, UnitIndex leader,
                                ZoneCache& zones, bool closed_sides) {
  RangeWindow out;
  const Unit* lp = unit_at(battle, leader);
  if (!lp) return out;
  const Unit& l = *lp;
  out.valid = true;
  const std::int64_t range = l.is_leader ? l.command_range : 0;
  const Hex start = l.hex();
  out.origin = start;
  if (!hex_on_map(map, start)) return out;

  out.best = WindowCosts(SearchWindow(map, start, range));
  const SearchWindow& window = out.best.window;
  std::vector<std::int64_t>& cost = out.best.cost;
  const std::size_t cells = window.size();
  cost[*window.index(start)] = 0;

  // Every step costs at least 1; a unit further than its zone's reach beyond
  // the range cannot matter. What stands on each window hex is marked once:
  // own troops, enemy troops, skirmishers of either army (which cancel zones
  // on their hex), and the zones of enemy units in play.
  const std::vector<UnitIndex> nearby = units_within(battle, start, range + 3);
  std::vector<std::uint8_t> standing(cells, 0);
  constexpr std::uint8_t kOwn = 1, kEnemy = 2, kSkirmisher = 4, kZone = 8;
  for (UnitIndex i : nearby) {
    const Unit& u = battle.units[i];
    if (!status_on_map(u.status)) continue;
    // A zone reaches no further than 2 columns and rows from the unit's hex.
    if (u.army != l.army && u.status == UnitStatus::InPlay && window.near(u.hex(), 2)) {
      window.mark_hexes(standing, zones.of(battle, map, i).view(), kZone);
    }
    const std::uint8_t mark = static_cast<std::uint8_t>(
        (u.army == l.army ? kOwn : kEnemy) | (unit_class_of(u) == UnitClass::Skirmisher ? kSkirmisher : 0));
    if (const auto at = window.index(u.hex())) standing[*at] |= mark;
    if (const auto second = unit_second_hex(u)) {
      if (const auto at = window.index(*second)) standing[*at] |= mark;
    }
  }
  // Only the least cost of each hex comes out of this search, not the way it
  // was reached, so the hexes need not come out in the shared queue order:
  // a step costs 1 or 2, and the hexes waiting at costs g, g + 1 and g + 2
  // are kept in three rolling buckets.
  //
  // The search runs over the window with a border of one hex, where the
  // ground level and the marks of each hex are read once: a hex of the
  // border, off the map or beyond the range, is never entered (every step
  // costs at least 1, so a hex outside the window is further than the
  // range), and a neighbour is an index offset by the column's parity.
  const std::int64_t pitch = window.cols + 2;
  const std::size_t padded = static_cast<std::size_t>(pitch * (window.rows + 2));
  constexpr std::int32_t kBorder = -100;  // no level is within 1 of it
  std::vector<std::int32_t> level(padded, kBorder);
  std::vector<std::uint8_t> marks(padded, 0);
  std::vector<std::int64_t> reached(padded, -1);
  // Calls `f(window index, padded index, hex)` for every window hex.
  const auto for_each_cell = [&](auto&& f) {
    for (std::int64_t r = 0; r < window.rows; ++r) {
      for (std::int64_t c = 0; c < window.cols; ++c) {
        f(static_cast<std::size_t>(c + r * window.cols), static_cast<std::size_t>(c + 1 + (r + 1) * pitch),
          Hex{static_cast<std::int32_t>(window.col0 + c), static_cast<std::int32_t>(window.row0 + r)});
      }
    }
  };
  for_each_cell([&](std::size_t i, std::size_t p, Hex hex) {
    level[p] = level_at(map, hex);
    marks[p] = standing[i];
  });
  std::array<std::int64_t, 6> even_offsets{}, odd_offsets{};
  for (std::size_t s = 0; s < 6; ++s) {
    even_offsets[s] = kEvenColumnSteps[s].dc + kEvenColumnSteps[s].dr * pitch;
    odd_offsets[s] = kOddColumnSteps[s].dc + kOddColumnSteps[s].dr * pitch;
  }
  const std::size_t start_at = static_cast<std::size_t>(start.col - window.col0 + 1 + (start.row - window.row0 + 1) * pitch);
  reached[start_at] = 0;
  std::array<std::vector<std::size_t>, 3> buckets;
  for (auto& bucket : buckets) bucket.reserve(cells);
  buckets[0].push_back(start_at);
  std::size_t waiting = 1;
  for (std::int64_t g = 0; waiting > 0; ++g) {
    std::vector<std::size_t>& bucket = buckets[static_cast<std::size_t>(g % 3)];
    // Every push below goes to another bucket, so this one stays put.
    for (const std::size_t xp : bucket) {
      if (reached[xp] < g) continue;  // reached more cheaply since
      if (xp != start_at && (marks[xp] & (kOwn | kSkirmisher | kZone)) == kZone) continue;
      const std::int64_t c = static_cast<std::int64_t>(xp) % pitch - 1 + window.col0;
      const std::array<std::int64_t, 6>& offsets = (c & 1) ? odd_offsets : even_offsets;
      const std::int32_t level_x = level[xp];
      for (std::size_t s = 0; s < 6; ++s) {
        const std::size_t tp = static_cast<std::size_t>(static_cast<std::int64_t>(xp) + offsets[s]);
        const std::int32_t diff = std::abs(level_x - level[tp]);
        if (diff > 1) continue;  // also every border hex
        const std::int64_t n = g + 1 + diff;
        if (n > range) continue;
        if (marks[tp] & kEnemy) continue;
        if (reached[tp] >= 0 && reached[tp] <= n) continue;
        if (closed_sides) {
          const std::int64_t r = static_cast<std::int64_t>(xp) / pitch - 1 + window.row0;
          if (has_code(map_features_at_side(map, c, r, static_cast<int>(s)), feature::kSideClosed)) continue;
        }
        reached[tp] = n;
        buckets[static_cast<std::size_t>(n % 3)].push_back(tp);
        ++waiting;
      }
    }
    waiting -= bucket.size();
    bucket.clear();
  }
  for_each_cell([&](std::size_t i, std::size_t p, Hex) { cost[i] = reached[p]; });
  return out;
}

}  // namespace

std::map<Hex, std::int32_t> command_range_search(const Battle& battle, const BattleMap& map,
                                                 UnitIndex leader) {
  ZoneCache zones(battle.units.size());
  const RangeWindow range = range_window_search(battle, map, leader, zones, map_has_closed_sides(map));
  std::map<Hex, std::int32_t> best;
  if (!range.valid) return best;
  if (range.best.cost.empty()) {
    best.emplace(range.origin, 0);
    return best;
  }
  range.best.window.for_each_in_hex_order([&](std::size_t i) {
    const std::int64_t cost = range.best.cost[i];
    if (cost >= 0) best.emplace_hint(best.end(), range.best.window.hex_at(i), static_cast<std::int32_t>(cost));
  });
  return best;
}

std::vector<UnitIndex> leader_command_units(const Battle& battle, const BattleMap& map, UnitIndex leader) {
  std::vector<UnitIndex> result;
  const Unit* lp = unit_at(battle, leader);
  if (!lp || !lp->is_leader) return result;
  const Unit& l = *lp;
  ZoneCache zones(battle.units.size());
  const bool closed_sides = map_has_closed_sides(map);
  const RangeWindow range = range_window_search(battle, map, leader, zones, closed_sides);

  // Another leader's range is searched only when a unit of its group stands
  // outside this leader's range.
  struct SubRange {
    UnitIndex leader;
    std::int16_t group;
    std::optional<RangeWindow> range;
  };
  std::vector<SubRange> subs;
  for (UnitIndex i = 0; i < battle.units.size(); ++i) {
    const Unit& m = battle.units[i];
    if (i == leader || !m.is_leader || !status_on_map(m.status) || m.army != l.army) continue;
    if (unit_in_range(m, range)) subs.push_back({i, m.group, std::nullopt});
  }

  for (UnitIndex i = 0; i < battle.units.size(); ++i) {
    const Unit& u = battle.units[i];
    if (u.is_leader || !status_on_map(u.status) || u.army != l.army) continue;
    const bool commanded =
        unit_in_range(u, range) || std::any_of(subs.begin(), subs.end(), [&](SubRange& sub) {
          if (sub.group != u.group) return false;
          if (!sub.range) sub.range = range_window_search(battle, map, sub.leader, zones, closed_sides);
          return unit_in_range(u, *sub.range);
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
  // A command list left over from an ended activation commands nobody.
  if (!game_active_leader(game)) return result;
  result.reserve(game.command_list.size());
  for (UnitIndex i : game.command_list) {
    if (!triarii_held(game, i)) result.push_back(i);
  }
  return result;
}

}  // namespace tolvaran
