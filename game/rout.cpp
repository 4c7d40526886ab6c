#include "game/rout.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <span>

#include "formats/unit_types.h"
#include "game/activation.h"
#include "game/cohesion.h"
#include "game/movement.h"
#include "game/orders.h"
#include "game/unit_cover.h"
#include "game/unit_geometry.h"

namespace tolvaran {
namespace {

// The class used for crossing sides: a leader counts as heavy infantry.
UnitClass crossing_class(const Unit& u) {
  const UnitClass c = unit_class_of(u);
  return c == UnitClass::Leader ? UnitClass::HeavyInfantry : c;
}

bool mounted(UnitClass c) {
  const int k = unit_class_index(c);
  return k >= 8 && k <= 12;
}

bool contains(const std::vector<Hex>& hexes, Hex hex) {
  return std::find(hexes.begin(), hexes.end(), hex) != hexes.end();
}

// Flight directions (side codes) toward a retreat edge, and on the 2nd, 4th,
// ... step.
struct FlightDirections {
  std::array<int, 4> codes{};
  std::size_t count = 0;
  const int* begin() const { return codes.data(); }
  const int* end() const { return codes.data() + count; }
};

FlightDirections flight_directions(std::uint8_t edge, std::int32_t step) {
  const bool odd = step % 2 == 1;
  switch (edge) {
    case 1: return {{1, 8, 2, 0}, 3};
    case 3: return odd ? FlightDirections{{4, 2, 1, 5}, 4} : FlightDirections{{2, 4, 1, 5}, 4};
    case 5: return {{5, 6, 4, 0}, 3};
    case 7: return odd ? FlightDirections{{6, 8, 1, 5}, 4} : FlightDirections{{8, 6, 1, 5}, 4};
    default: return {};
  }
}

// The first other unit on the map, in index order, covering the hex.
std::optional<UnitIndex> occupant(const UnitScope& scope, UnitIndex except, Hex hex) {
  return find_unit_covering(scope, hex, CoverStatus::OnMap, [&](UnitIndex i) { return i != except; });
}

// The flight of a unit that is not an elephant, with the disruption of
// friends on the hexes it leaves and crosses.
void rout_flight(Game& game, UnitIndex unit, std::int32_t hexes) {
  auto& units = game.battle.units;
  {
    Unit& u = units[unit];
    if (u.status == UnitStatus::InPlay) {
      game.events.push_back(RoutingEvent{unit, u.hex(), u.facing});
      if (u.missile_type == 1 || u.missile_type == 3 || u.missile_type == 4) u.missiles = 0;
    }
    u.status = UnitStatus::Routed;
  }
  const std::vector<Hex> occupied = unit_hexes(units[unit]);
  const RoutPath flight = rout_move(game.battle, game.map, unit, hexes);
  std::vector<Hex> swept = occupied;
  swept.insert(swept.end(), flight.path.begin(), flight.path.end());

  const std::uint8_t army = units[unit].army;
  for (UnitIndex i = 0; i < units.size(); ++i) {
    Unit& f = units[i];
    if (i == unit || f.army != army || f.is_leader) continue;
    const auto second = unit_second_hex(f);
    if (!contains(swept, f.hex()) && !(second && contains(swept, *second))) continue;
    if (f.status == UnitStatus::Routed) {
      f.status = UnitStatus::Eliminated;
      game.events.push_back(EliminatedEvent{i, f.hex(), f.facing});
    } else if (f.status == UnitStatus::InPlay && unit_add_cohesion_hits(f, 1)) {
      game.events.push_back(RoutingEvent{i, f.hex(), f.facing});
    }
  }

  Unit& u = units[unit];
  std::vector<Hex> shown{u.hex()};
  shown.insert(shown.end(), flight.path.begin(), flight.path.end());
  game.events.push_back(MoveEvent{std::move(shown), unit, true});
  if (flight.eliminated) {
    u.status = UnitStatus::Eliminated;
  } else if (!flight.path.empty()) {
    u.col = flight.path.back().col;
    u.row = flight.path.back().row;
  }
}

// Rampage direction (side code) of a d10 below 7.
constexpr std::array<int, 7> kRampageDirections = {1, 1, 2, 4, 5, 6, 8};

// One elephant's rampage in progress.
struct Rampage {
  UnitIndex elephant = 0;
  Hex position;
  std::vector<Hex> path;
  int draws = 0;
  int direction = 1;   // side code
  int steps_left = 0;  // in the present direction
  std::optional<Hex> entering;
  std::vector<UnitIndex> victims;  // on the hex being entered
  std::size_t next_victim = 0;
  std::vector<UnitIndex> hit;
};

Rampage rampage_begin(Game& game, UnitIndex elephant) {
  Unit& e = game.battle.units[elephant];
  e.status = UnitStatus::Routed;
  Rampage r;
  r.elephant = elephant;
  r.position = e.hex();
  r.path = {r.position};
  return r;
}

void rampage_end(Game& game, Rampage& r) {
  Unit& e = game.battle.units[r.elephant];
  game.events.push_back(MoveEvent{std::move(r.path), r.elephant, true});
  e.status = UnitStatus::Eliminated;
  game.events.push_back(EliminatedEvent{r.elephant, e.hex(), e.facing});
}

// The next hex of the rampage, with the units on it; false when the rampage
// ends.
bool rampage_advance(Game& game, Rampage& r) {
  if (r.steps_left == 0) {
    if (r.draws == 4) return false;
    ++r.draws;
    const std::uint32_t d = rng_draw_short(game.rng) % 10;
    if (d >= 7) return false;
    r.direction = kRampageDirections[d];
    r.steps_left = 3;
  }
  const auto next = hex_neighbour_in_direction(r.position.col, r.position.row, r.direction);
  if (!next || !hex_on_map(game.map, *next)) return false;
  const int side = *side_index_of_code(r.direction);
  if (game.map.feature_costs == 1) {
    const auto codes = map_features_at_side(game.map, r.position.col, r.position.row, side);
    if (std::find(codes.begin(), codes.end(), feature::kSideClosed) != codes.end()) return false;
  }
  r.entering = *next;
  r.victims.clear();
  r.next_victim = 0;
  for (UnitIndex i = 0; i < game.battle.units.size(); ++i) {
    const Unit& v = game.battle.units[i];
    if (i != r.elephant && status_on_map(v.status) && unit_covers_hex(v, *next)) r.victims.push_back(i);
  }
  return true;
}

// The elephant strikes one unit on the hex it enters. Returns a unit to rout
// by the flight rules (an elephant: a rampage of its own) when the strike
// broke it.
std::optional<UnitIndex> rampage_strike(Game& game, Rampage& r, UnitIndex victim) {
  Battle& battle = game.battle;
  Unit& v = battle.units[victim];
  if (!status_on_map(v.status)) return std::nullopt;  // removed by an earlier strike's rout
  if (v.is_leader) {
    if (!unit_withdraw(battle, game.map, victim, r.elephant, game.rng)) v.status = UnitStatus::Eliminated;
    return std::nullopt;
  }
  const UnitClass k = unit_class_of(v);
  if (mounted(k) && unit_withdraw(battle, game.map, victim, r.elephant, game.rng)) return std::nullopt;
  if (v.status == UnitStatus::Routed) {
    if (game.game_kind != 0) {
      v.status = UnitStatus::Eliminated;
      game.events.push_back(EliminatedEvent{victim, v.hex(), v.facing});
    }
    return std::nullopt;
  }
  if (v.status != UnitStatus::InPlay || k == UnitClass::Chariot || k == UnitClass::Artillery)
    return std::nullopt;
  bool from_front = false;
  if (const auto front = facing_front_sides(v.facing)) {
    for (const int s : *front) {
      if (hex_neighbour(v.hex(), s) == r.position) from_front = true;
    }
  }
  const std::int32_t hits = mounted(k) || !from_front ? 2 : 1;
  v.cohesion_hits = v.cohesion_hits > INT32_MAX - hits ? INT32_MAX : v.cohesion_hits + hits;
  r.hit.push_back(victim);
  game.events.push_back(
      CohesionHitsEvent{victim, v.hex(), hits, v.cohesion_hits, v.facing, HitCause::Rampage});
  if (v.cohesion_hits >= std::int32_t{v.troop_quality}) return victim;
  return std::nullopt;
}

// Runs the rampage of an elephant and of every elephant broken on the way,
// each where the one that broke it stands in its own, on an explicit stack
// so that no chain of elephants can exhaust the call stack.
std::vector<UnitIndex> run_rampages(Game& game, UnitIndex elephant) {
  std::vector<Rampage> stack;
  stack.push_back(rampage_begin(game, elephant));
  std::vector<UnitIndex> result;
  while (!stack.empty()) {
    Rampage& r = stack.back();
    if (r.entering) {
      if (r.next_victim < r.victims.size()) {
        const UnitIndex victim = r.victims[r.next_victim++];
        const auto broken = rampage_strike(game, r, victim);
        if (!broken) continue;
        if (unit_class_of(game.battle.units[*broken]) == UnitClass::Elephant) {
          stack.push_back(rampage_begin(game, *broken));  // `r` is not used again in this pass
        } else {
          rout_flight(game, *broken, 2);
        }
        continue;
      }
      r.position = *r.entering;
      r.path.push_back(r.position);
      r.entering.reset();
      --r.steps_left;
      continue;
    }
    if (rampage_advance(game, r)) continue;
    rampage_end(game, r);
    if (stack.size() == 1) result = std::move(r.hit);
    stack.pop_back();
  }
  return result;
}

// Rally table: (rallied, hits removed) by adjusted d10 / 2 and troop-quality
// band; 0 removed means the rally fails.
constexpr std::array<std::array<std::int32_t, 3>, 5> kRallyTable = {{
    {1, 1, 1},
    {2, 2, 2},
    {2, 2, 2},
    {0, 3, 3},
    {0, 4, 4},
}};

}  // namespace

RoutPath rout_move(const Battle& battle, const BattleMap& map, UnitIndex unit, std::int32_t hexes) {
  RoutPath result;
  const Unit* up = unit_at(battle, unit);
  if (!up) return result;
  const Unit& u = *up;
  const UnitClass cls = crossing_class(u);
  const Hex start = u.hex();
  Hex here = start;
  std::int32_t steps = 0;
  std::int64_t target = hexes;
  bool grown = false;
  // At most `hexes` + 2 steps are taken, and one more hex may end the path.
  result.path.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(std::int64_t{hexes} + 3, 0, 16)));
  std::vector<UnitIndex> nearby;
  nearby.reserve(battle.units.size());
  while (steps < target) {
    // What stands on a hex the step looks at (a neighbour of `here`), or
    // holds it in a zone, stands within 2 hexes of that hex.
    nearby.clear();
    const std::span<const Unit> units(battle.units);
    for (UnitIndex i = 0; i < units.size(); ++i) {
      const Unit& o = units[i];
      if (std::abs(std::int64_t{o.col} - here.col) <= 3 && hex_distance(o.hex(), here) <= 3) nearby.push_back(i);
    }
    const UnitScope scope(battle, nearby);
    const FlightDirections directions = flight_directions(u.retreat_edge, steps);
    // The first choice is a free hex out of enemy zones; failing that, a
    // friend's hex out of them; failing that, any friend's hex. The first
    // pass looks at every direction it passes over, so the later ones only
    // read what it found.
    struct Option {
      Hex hex;
      bool friend_there = false;
      bool zone = false;
    };
    std::array<Option, 4> options{};
    std::size_t count = 0;
    std::optional<Hex> accepted;
    for (const int code : directions) {
      const auto n = hex_neighbour_in_direction(here.col, here.row, code);
      if (!n) continue;
      if (!hex_on_map(map, *n)) {
        result.path.push_back(*n);
        result.eliminated = true;
        return result;
      }
      if (!step_allowed(map, cls, here, *side_index_of_code(code))) continue;
      const auto holder = occupant(scope, unit, *n);
      const bool friend_there = holder && battle.units[*holder].army == u.army;
      // An enemy's hex is never taken, zone or not.
      if (holder && !friend_there) continue;
      const bool zone = in_enemy_zoc(scope, map, u.army, *n);
      if (!holder && !zone) {
        accepted = *n;
        break;
      }
      if (count < options.size()) options[count++] = Option{*n, friend_there, zone};
    }
    for (std::size_t i = 0; i < count && !accepted; ++i) {
      if (options[i].friend_there && !options[i].zone) accepted = options[i].hex;
    }
    for (std::size_t i = 0; i < count && !accepted; ++i) {
      if (options[i].friend_there) accepted = options[i].hex;
    }
    if (!accepted || *accepted == start || contains(result.path, *accepted)) {
      result.eliminated = true;
      return result;
    }
    result.path.push_back(*accepted);
    here = *accepted;
    ++steps;
    if (steps == target && !grown) {
      grown = true;
      const bool enemy_leader = std::any_of(battle.units.begin(), battle.units.end(), [&](const Unit& o) {
        return o.is_leader && o.army != u.army && status_on_map(o.status) &&
               hex_distance(o.hex(), *accepted) == 1;
      });
      if (enemy_leader) ++target;
      if (occupant(scope, unit, *accepted)) ++target;
    }
  }
  return result;
}

void game_rout_unit(Game& game, UnitIndex unit, std::int32_t hexes) {
  const Unit* u = unit_at(game.battle, unit);
  if (!u || !status_on_map(u->status)) return;
  if (unit_class_of(*u) == UnitClass::Elephant) {
    run_rampages(game, unit);
    return;
  }
  rout_flight(game, unit, hexes);
}

std::vector<UnitIndex> elephant_rampage(Game& game, UnitIndex unit) {
  if (!unit_at(game.battle, unit)) return {};
  return run_rampages(game, unit);
}

bool game_rally(Game& game, UnitIndex unit) {
  const auto leader = game_active_leader(game);
  if (!leader || game.leader_in_enemy_zone) return false;
  Unit* up = unit_at(game.battle, unit);
  if (!up || up->status != UnitStatus::Routed) return false;
  Unit& u = *up;
  const Unit& l = game.battle.units[*leader];
  const std::int32_t limit = l.is_leader ? std::int32_t{l.charisma} + 1 : 1;
  const std::int32_t first = static_cast<std::int32_t>(rng_draw_short(game.rng) % 10);
  if (first + u.rally_mark > limit) {
    u.status = UnitStatus::Eliminated;
    return false;
  }
  std::int32_t second = static_cast<std::int32_t>(rng_draw_short(game.rng) % 10);
  if (u.rally_mark != 0) second = second < 7 ? second + 2 : 9;
  const std::size_t band = u.troop_quality <= 3 ? 0 : u.troop_quality <= 5 ? 1 : 2;
  const std::int32_t removed = kRallyTable[static_cast<std::size_t>(second / 2)][band];
  if (removed == 0) {
    u.status = UnitStatus::Eliminated;
    return false;
  }
  unit_remove_cohesion_hits(u, removed);
  u.status = UnitStatus::InPlay;
  const bool marks = game.game_kind == 2 || game.battle.rule_options.rally_mark;
  if (marks && !(u.legion != 0 && u.name.find('1') != std::string::npos)) u.rally_mark = 1;
  std::erase(game.command_list, unit);
  u.finished = 1;
  return true;
}

bool game_rally_in_range(const Game& game, UnitIndex unit) {
  const auto leader = game_active_leader(game);
  const Unit* u = unit_at(game.battle, unit);
  if (!leader || !u) return false;
  const Unit& l = game.battle.units[*leader];
  if (game.battle.rule_options.manual_command && game.game_kind == 2 && l.nation == 11) {
    return hex_distance(l.hex(), u->hex()) <= 2;
  }
  return true;
}

std::int32_t game_recover_cohesion(Game& game, UnitIndex unit) {
  const auto leader = game_active_leader(game);
  if (!leader || game.leader_in_enemy_zone || !unit_at(game.battle, unit)) return 0;
  const Unit& l = game.battle.units[*leader];
  const std::uint16_t rating = l.is_leader ? l.charisma : 0;
  const std::int32_t removed = orders_recover_roll(game.battle, game.map, unit, rating, game.rng);
  std::erase(game.command_list, unit);
  game.battle.units[unit].finished = 1;
  return removed;
}

}  // namespace tolvaran
