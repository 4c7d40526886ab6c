#include "game/command_range.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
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

// The hexes a leader's command reaches with their least cost, over the
// window of the map within its range, held with a border of one hex on every
// side (see range_window_search). The leader's own hex is always in range,
// even off the map.
struct RangeWindow {
  static constexpr std::int32_t kUnreached = INT32_MAX;
  bool valid = false;  // false for an out-of-range leader index: nothing is in range
  Hex origin;
  SearchWindow window;
  std::int64_t pitch = 0;             // hexes in a row of the bordered window
  std::vector<std::int32_t> reached;  // per hex of the bordered window

  // The bordered index of a hex of the window, or none outside it.
  std::optional<std::size_t> padded(Hex hex) const {
    const std::int64_t c = std::int64_t{hex.col} - window.col0;
    const std::int64_t r = std::int64_t{hex.row} - window.row0;
    if (c < 0 || r < 0 || c >= window.cols || r >= window.rows) return std::nullopt;
    return static_cast<std::size_t>(c + 1 + (r + 1) * pitch);
  }
  // The least cost of a hex of the window, or kUnreached.
  std::int32_t cost(Hex hex) const {
    const auto p = padded(hex);
    return p && !reached.empty() ? reached[*p] : kUnreached;
  }
  bool contains(Hex hex) const {
    if (!valid) return false;
    return hex == origin || cost(hex) != kUnreached;
  }
};

// Whether one of the unit's hexes lies within `steps` hexes of `from`: no
// hex further than the range costs it or less, since every step costs at
// least 1.
bool unit_within(const Unit& unit, Hex from, std::int64_t steps) {
  if (hex_distance(unit.hex(), from) <= steps) return true;
  const auto second = unit_second_hex(unit);
  return second && hex_distance(*second, from) <= steps;
}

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

// With `wanted`, the search may stop once every hex of those units that lies
// within the range in plain hexes has been reached: the window then answers
// `contains` rightly for them (and for every unit beyond the range), but its
// costs are not all final and other hexes may be missing.
RangeWindow range_window_search(const Battle& battle, const BattleMap& map, UnitIndex leader,
                                ZoneCache& zones, bool closed_sides,
                                std::optional<std::span<const UnitIndex>> wanted = std::nullopt) {
  RangeWindow out;
  const Unit* lp = unit_at(battle, leader);
  if (!lp) return out;
  const Unit& l = *lp;
  out.valid = true;
  const std::int64_t range = l.is_leader ? l.command_range : 0;
  const Hex start = l.hex();
  out.origin = start;
  if (!hex_on_map(map, start)) return out;

  // The search runs over the window with a border of one hex, where the
  // ground level and the marks of each hex are read once: a hex of the
  // border, off the map or beyond the range, is never entered (every step
  // costs at least 1, so a hex outside the window is further than the
  // range), and a neighbour is an index offset by the column's parity. A row
  // holds an even number of hexes, so an index has the parity of its column
  // (shifted by the window's first column).
  out.window = SearchWindow(map, start, range);
  const SearchWindow& window = out.window;
  const std::int64_t pitch = (window.cols + 2 + 1) & ~std::int64_t{1};
  out.pitch = pitch;
  const std::size_t padded = static_cast<std::size_t>(pitch * (window.rows + 2));
  constexpr std::int32_t kUnreached = RangeWindow::kUnreached;
  std::vector<std::int32_t>& reached = out.reached;
  reached.assign(padded, kUnreached);

  // Every step costs at least 1; a unit further than its zone's reach beyond
  // the range cannot matter. What stands on each window hex is marked once:
  // own troops, enemy troops, skirmishers of either army (which cancel zones
  // on their hex), and the zones of enemy units in play.
  const std::vector<UnitIndex> nearby = units_within(battle, start, range + 3);
  std::vector<std::uint8_t> marks(padded, 0);
  constexpr std::uint8_t kOwn = 1, kEnemy = 2, kSkirmisher = 4, kZone = 8, kWanted = 16;
  const auto mark = [&](Hex hex, std::uint8_t bits) {
    if (const auto p = out.padded(hex)) marks[*p] |= bits;
  };
  for (UnitIndex i : nearby) {
    const Unit& u = battle.units[i];
    if (!status_on_map(u.status)) continue;
    // A zone reaches no further than 2 columns and rows from the unit's hex.
    if (u.army != l.army && u.status == UnitStatus::InPlay && window.near(u.hex(), 2)) {
      for (const Hex& h : zones.of(battle, map, i).view()) mark(h, kZone);
    }
    const std::uint8_t bits = static_cast<std::uint8_t>(
        (u.army == l.army ? kOwn : kEnemy) | (unit_class_of(u) == UnitClass::Skirmisher ? kSkirmisher : 0));
    mark(u.hex(), bits);
    if (const auto second = unit_second_hex(u)) mark(*second, bits);
  }
  // A hex an enemy stands on is never entered: it gets the border's level,
  // which no step reaches (the leader's own hex is left as it is). A hex in
  // an enemy's zone without a friend or a skirmisher is entered but not left
  // (the leader's own hex is left).
  constexpr std::int32_t kBorder = -100;  // no level is within 1 of it
  std::vector<std::int32_t> level(padded, kBorder);
  const std::size_t start_at = *out.padded(start);
  for (std::int64_t r = 0; r < window.rows; ++r) {
    const std::size_t row_at = static_cast<std::size_t>((r + 1) * pitch + 1);
    const std::size_t map_at = static_cast<std::size_t>(window.col0) +
                               static_cast<std::size_t>(window.row0 + r) * static_cast<std::size_t>(map.width);
    for (std::int64_t c = 0; c < window.cols; ++c) {
      const std::size_t p = row_at + static_cast<std::size_t>(c);
      const std::int32_t ground = std::max<std::int32_t>(map.terrain[map_at + static_cast<std::size_t>(c)], 1);
      level[p] = (marks[p] & kEnemy) && p != start_at ? kBorder : ground;
    }
  }
  // The hexes the search is asked about that it can reach at all.
  std::size_t unfound = SIZE_MAX;
  if (wanted) {
    unfound = 0;
    const auto want = [&](Hex hex) {
      if (hex_distance(hex, start) > range) return;
      const auto p = out.padded(hex);
      if (!p || *p == start_at || (marks[*p] & kWanted)) return;
      marks[*p] |= kWanted;
      ++unfound;
    };
    for (UnitIndex i : *wanted) {
      const Unit& u = battle.units[i];
      want(u.hex());
      if (const auto second = unit_second_hex(u)) want(*second);
    }
    if (unfound == 0) return out;  // nothing asked for but the leader's own hex
  }
  marks[start_at] = 0;
  std::array<std::int64_t, 6> even_offsets{}, odd_offsets{};
  for (std::size_t s = 0; s < 6; ++s) {
    even_offsets[s] = kEvenColumnSteps[s].dc + kEvenColumnSteps[s].dr * pitch;
    odd_offsets[s] = kOddColumnSteps[s].dc + kOddColumnSteps[s].dr * pitch;
  }
  const std::int64_t parity_shift = window.col0 + 1;
  // Only the least cost of each hex comes out of this search, not the way it
  // was reached, so the hexes need not come out in the shared queue order:
  // a step costs 1 or 2, and the hexes waiting at costs g, g + 1 and g + 2
  // are kept in three rolling buckets. A hex is pushed at most once per
  // cost, so a bucket never holds more than the window's hexes. A hex of
  // cost `range` is not expanded: every step from it costs more.
  reached[start_at] = 0;
  const std::size_t cells = window.size();
  const auto queue = std::make_unique_for_overwrite<std::size_t[]>(3 * cells);
  std::array<std::size_t, 3> filled{1, 0, 0};
  queue[0] = start_at;
  std::size_t waiting = 1;
  for (std::int64_t g = 0; waiting > 0 && g < range; ++g) {
    const std::size_t b = static_cast<std::size_t>(g % 3);
    // Every push below goes to another bucket, so this one stays put.
    const std::size_t* bucket = queue.get() + b * cells;
    for (std::size_t k = 0; k < filled[b]; ++k) {
      const std::size_t xp = bucket[k];
      if (reached[xp] < g) continue;  // reached more cheaply since
      if ((marks[xp] & (kOwn | kSkirmisher | kZone)) == kZone) continue;
      const std::array<std::int64_t, 6>& offsets =
          ((static_cast<std::int64_t>(xp) + parity_shift) & 1) ? odd_offsets : even_offsets;
      const std::int32_t level_x = level[xp];
      // Most neighbours have been reached already at least as cheaply as any
      // step from here can reach them.
      const std::int64_t nearest = g + 1;
      for (std::size_t s = 0; s < 6; ++s) {
        const std::size_t tp = static_cast<std::size_t>(static_cast<std::int64_t>(xp) + offsets[s]);
        if (reached[tp] <= nearest) continue;
        const std::int32_t diff = std::abs(level_x - level[tp]);
        if (diff > 1) continue;  // also every border hex and every enemy's hex
        const std::int64_t n = g + 1 + diff;
        if (n > range || reached[tp] <= n) continue;
        if (closed_sides) {
          const std::int64_t c = static_cast<std::int64_t>(xp) % pitch - 1 + window.col0;
          const std::int64_t r = static_cast<std::int64_t>(xp) / pitch - 1 + window.row0;
          if (has_code(map_features_at_side(map, c, r, static_cast<int>(s)), feature::kSideClosed)) continue;
        }
        if ((marks[tp] & kWanted) && reached[tp] == kUnreached && --unfound == 0) {
          reached[tp] = static_cast<std::int32_t>(n);
          return out;
        }
        reached[tp] = static_cast<std::int32_t>(n);
        const std::size_t nb = static_cast<std::size_t>(n % 3);
        queue[nb * cells + filled[nb]++] = tp;
        ++waiting;
      }
    }
    waiting -= filled[b];
    filled[b] = 0;
  }
  return out;
}

}  // namespace

std::map<Hex, std::int32_t> command_range_search(const Battle& battle, const BattleMap& map,
                                                 UnitIndex leader) {
  ZoneCache zones(battle.units.size());
  const RangeWindow range = range_window_search(battle, map, leader, zones, map_has_closed_sides(map));
  std::map<Hex, std::int32_t> best;
  if (!range.valid) return best;
  if (range.reached.empty()) {
    best.emplace(range.origin, 0);
    return best;
  }
  range.window.for_each_in_hex_order([&](std::size_t i) {
    const Hex hex = range.window.hex_at(i);
    const std::int32_t cost = range.cost(hex);
    if (cost != RangeWindow::kUnreached) best.emplace_hint(best.end(), hex, cost);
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
  // The search is asked only about the army's units on the map (the other
  // leaders among them).
  const std::span<const Unit> units(battle.units);
  std::vector<UnitIndex> own;
  own.reserve(units.size());
  for (UnitIndex i = 0; i < units.size(); ++i) {
    const Unit& m = units[i];
    if (i != leader && status_on_map(m.status) && m.army == l.army) own.push_back(i);
  }
  const RangeWindow range = range_window_search(battle, map, leader, zones, closed_sides, own);

  // Another leader's range is searched only when a unit of its group stands
  // outside this leader's range, and asked only about such units.
  struct SubRange {
    UnitIndex leader;
    std::int16_t group;
    std::optional<RangeWindow> range;
  };
  std::vector<SubRange> subs;
  for (UnitIndex i : own) {
    const Unit& m = battle.units[i];
    if (m.is_leader && unit_in_range(m, range)) subs.push_back({i, m.group, std::nullopt});
  }
  // A unit beyond another leader's range in plain hexes needs no search.
  const auto may_reach = [&](const SubRange& sub, const Unit& u) {
    const Unit& m = battle.units[sub.leader];
    return sub.group == u.group && unit_within(u, m.hex(), m.command_range);
  };

  std::vector<bool> in_range(battle.units.size(), false);
  for (UnitIndex i : own) {
    if (!battle.units[i].is_leader) in_range[i] = unit_in_range(battle.units[i], range);
  }
  for (UnitIndex i : own) {
    const Unit& u = battle.units[i];
    if (u.is_leader) continue;
    const bool commanded =
        in_range[i] || std::any_of(subs.begin(), subs.end(), [&](SubRange& sub) {
          if (!may_reach(sub, u)) return false;
          if (!sub.range) {
            std::vector<UnitIndex> asked;
            for (UnitIndex j : own) {
              const Unit& o = battle.units[j];
              if (!o.is_leader && !in_range[j] && may_reach(sub, o)) asked.push_back(j);
            }
            sub.range = range_window_search(battle, map, sub.leader, zones, closed_sides, asked);
          }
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
