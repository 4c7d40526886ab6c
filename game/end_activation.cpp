/*
 * Closes a leader's activation: it resolves the shocks queued during it, applies the exit rule of
 * one battle, then draws the next leader. Each shock is announced, resolved, and its hits,
 * eliminations, routs and leader casualty logged as events. Routed enemies are then pursued by
 * attacking cavalry or, failing that, an attacker advances into the defenders' hex. Every random
 * decision draws from game.rng in a fixed order, so the number and order of draws here decide all
 * later rolls of a replayed battle.
 */
#include "game/end_activation.h"

#include <algorithm>
#include <limits>

#include "formats/unit_types.h"
#include "game/activation.h"
#include "game/hex_grid.h"
#include "game/missile_fire.h"
#include "game/movement.h"
#include "game/orders.h"
#include "game/rout.h"
#include "game/turn_sequence.h"
#include "game/unit_cover.h"
#include "game/unit_geometry.h"

namespace tolvaran {
namespace {

// The first game's battle with the exit rule.
constexpr std::size_t kPeliumBattle = 2;
constexpr std::uint8_t kExitNation = 2;

// Class indices 8 through 14 inclusive count as mounted. A mounted routed unit gets no +2 on the
// pursuit roll and, when caught, routs again instead of being eliminated.
bool is_mounted(const Unit& u) {
  const auto c = unit_class_index(unit_class_of(u));
  return c >= 8 && c <= 14;
}

// The lowest pursuit roll of a cavalry class; none for classes that do not
// pursue.
std::optional<std::uint32_t> pursuit_threshold(const Unit& u) {
  // pursue compares a draw of 0 to 9, plus 2 against an unmounted unit, with this value. Example:
  // light cavalry chasing foot rolls 2 to 11 and pursues on 8 or more, four chances in ten. Having
  // a threshold also marks an attacker as able to pursue in game_pursue_routed.
  switch (unit_class_of(u)) {
    case UnitClass::HeavyCavalry: return 4;
    case UnitClass::RomanCavalry: return 6;
    case UnitClass::BarbarianCavalry: return 4;
    case UnitClass::Lancer: return 6;
    case UnitClass::LightCavalry: return 8;
    default: return std::nullopt;
  }
}

bool is_two_hex(const Unit& u) { return unit_type_is_phalanx(static_cast<UnitTypeId>(u.unit_type)); }

// Does a unit in play or routed other than `except` cover the hex?
bool covered_by_other(const Battle& battle, UnitIndex except, Hex hex) {
  return find_unit_covering(battle, hex, CoverStatus::OnMap, [&](UnitIndex j) { return j != except; })
      .has_value();
}

// Only the primary hex is compared, so a phalanx's second hex does not count here.
bool stands_on(const Unit& u, Hex hex) { return u.col == hex.col && u.row == hex.row; }

// True on a map edge: some neighbour lies outside the grid or off the map.
bool has_neighbour_off_map(const BattleMap& map, Hex hex) {
  for (const auto& n : hex_neighbours(hex)) {
    if (!n || !hex_on_map(map, *n)) return true;
  }
  return false;
}

void place(Unit& u, Hex hex) {
  u.col = hex.col;
  u.row = hex.row;
}

// The path of the unit's last Move event; empty without one.
std::vector<Hex> last_move_path(const std::vector<GameEvent>& events, UnitIndex unit) {
  // Scanned from the newest event back, so the most recent move wins.
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    if (const auto* m = std::get_if<MoveEvent>(&*it); m && m->unit == unit) return m->path;
  }
  return {};
}

// The pursuer follows a mounted unit's flight along its last move. It stops
// before a hex another unit holds, before a hex in an enemy zone of control
// and before a hex off the map: a pursuer in play never stands off the map.
void follow_flight(Game& game, UnitIndex pursuer, UnitIndex fled) {
  Unit& p = game.battle.units[pursuer];
  const Hex start = p.hex();
  std::vector<Hex> path{start};
  for (const Hex h : last_move_path(game.events, fled)) {
    // The flight path may cross the pursuer's own hex, which is already the path's first entry.
    if (h == start) continue;
    if (!hex_on_map(game.map, h) || covered_by_other(game.battle, pursuer, h) ||
        in_enemy_zoc(game.battle, game.map, p.army, h)) {
      break;
    }
    path.push_back(h);
  }
  // Nothing was entered: no event and no move.
  if (path.size() < 2) return;
  const Hex last = path.back();
  game.events.push_back(MoveEvent{std::move(path), pursuer, false});
  place(p, last);
  // Ending on an edge hex takes the pursuer out of its group with the fled unit's retreat edge.
  if (has_neighbour_off_map(game.map, last)) {
    p.status = UnitStatus::Pursuing;
    p.group = -1;
    p.retreat_edge = game.battle.units[fled].retreat_edge;
  }
}

// A caught enemy leader near the pursuer may fall.
void overrun_leaders_near(Game& game, UnitIndex pursuer) {
  const Unit& p = game.battle.units[pursuer];
  for (UnitIndex l : enemy_leaders_near(game.battle.units, p.army, p.hex())) {
    if (!leader_overrun(game.battle, game.map, l, pursuer, game.rng)) continue;
    activation_mark_finished(game.activation, l);
    // A d100 of 70 to 99 (30 in 100) gives severity 2, 25 to 69 (45 in 100) severity 1, and 0 to
    // 24 leaves the leader unhurt; the leader is marked finished in every case.
    const std::uint32_t d100 = rng_draw_long(game.rng) % 100;
    if (d100 >= 70) {
      game_leader_casualty(game, l, 2, 1);
    } else if (d100 >= 25) {
      game_leader_casualty(game, l, 1, 1);
    }
  }
}

// One pursuit of the routed unit `routed` (which stood on `former` before it
// routed) by `pursuer`.
void pursue(Game& game, UnitIndex pursuer, UnitIndex routed, Hex former) {
  auto& units = game.battle.units;
  // An eliminated routed unit, or a pursuer standing in an enemy zone, ends the pursuit before any
  // roll is drawn.
  if (units[routed].status == UnitStatus::Eliminated) return;
  if (in_enemy_zoc(game.battle, game.map, units[pursuer].army, units[pursuer].hex())) return;

  const std::uint32_t roll = rng_draw_short(game.rng) % 10 + (is_mounted(units[routed]) ? 0 : 2);
  if (roll < pursuit_threshold(units[pursuer]).value_or(std::numeric_limits<std::uint32_t>::max())) {
    // No pursuit: the pursuer only takes the hex the routed unit left.
    const bool held = std::any_of(units.begin(), units.end(),
                                  [&](const Unit& u) { return status_on_map(u.status) && stands_on(u, former); });
    // The hex is not taken when any on-map unit's primary hex is there or the pursuer is a two-hex
    // unit.
    if (!held && !is_two_hex(units[pursuer])) place(units[pursuer], former);
    return;
  }

  // The run toward the routed unit.
  const Hex target = units[routed].hex();
  std::vector<Hex> path{units[pursuer].hex()};
  // Entry 0 is the pursuer's own hex. A covered hex stops the run before it, and the routed unit
  // covers the target, so the run ends next to it at the latest; a zone-of-control hex is entered
  // and then stops the run.
  const std::vector<Hex> line = hex_line(game.map, units[pursuer].hex(), target);
  for (std::size_t k = 1; k < line.size(); ++k) {
    if (covered_by_other(game.battle, pursuer, line[k])) break;
    path.push_back(line[k]);
    if (in_enemy_zoc(game.battle, game.map, units[pursuer].army, line[k])) break;
  }
  const Hex end = path.back();

  // Contact: the routed unit lies across one of the pursuer's front sides at
  // the end of the run, and no enemy stands across the other.
  const std::uint32_t contact_roll = rng_draw_short(game.rng) % 10;
  bool contact = false;
  if (contact_roll <= units[pursuer].troop_quality) {
    if (const auto sides = facing_front_sides(units[pursuer].facing)) {
      const auto front = front_hexes_of(end, *sides);
      // The target must be one front hex, and the other front hex must hold no enemy's primary hex
      // on the map; a front hex outside the grid counts as clear.
      for (std::size_t k = 0; k < 2 && !contact; ++k) {
        if (front[k] != target) continue;
        const auto& other = front[1 - k];
        const bool enemy_there = other && std::any_of(units.begin(), units.end(), [&](const Unit& u) {
                                   return u.army != units[pursuer].army && status_on_map(u.status) &&
                                          stands_on(u, *other);
                                 });
        contact = !enemy_there;
      }
    }
  }

  // A run that never left its hex logs no move.
  if (path.size() > 1) {
    game.events.push_back(MoveEvent{path, pursuer, false});
    place(units[pursuer], end);
  }

  if (contact) {
    // Two chances in ten the contact comes to nothing.
    if (rng_draw_short(game.rng) % 10 < 2) return;
    if (is_mounted(units[routed])) {
      // A negative movement allowance routs it with 0.
      game_rout_unit(game, routed, std::max(units[routed].movement_allowance, 0));
      follow_flight(game, pursuer, routed);
    } else {
      units[routed].status = UnitStatus::Eliminated;
      game.events.push_back(EliminatedEvent{routed, units[routed].hex(), units[routed].facing});
    }
  }
  // follow_flight may have changed the pursuer's status; leaders are checked only while it still
  // counts as on the map.
  if (status_on_map(units[pursuer].status)) overrun_leaders_near(game, pursuer);
}

void fight(Game& game, const PendingShock& shock, std::vector<ShockOutcome>& outcomes) {
  auto& units = game.battle.units;
  std::optional<Hex> vacated;
  // Read before resolution, as the first defender's hex, because the shock may rout and move that
  // unit.
  if (!shock.defenders.empty()) vacated = units[shock.defenders.front()].hex();

  ShockEvent event;
  for (const ShockAttacker& a : shock.attackers) event.attackers.push_back(a.unit);
  event.defenders = shock.defenders;
  // The shock event precedes its hit, elimination and rout events in the log.
  game.events.push_back(std::move(event));

  ShockOutcome outcome = shock_resolve(game.battle, shock.attackers, shock.defenders, &game.map, game.rng);
  for (const ShockHitEntry& e : outcome.hit_entries) {
    if (e.hits <= 0) continue;
    const Unit& u = units[e.unit];
    // The event carries this shock's hits and the unit's cohesion hit total after resolution.
    game.events.push_back(CohesionHitsEvent{e.unit, u.hex(), e.hits, u.cohesion_hits, u.facing, HitCause::Shock});
  }
  for (UnitIndex e : outcome.eliminated_units) {
    units[e].status = UnitStatus::Eliminated;
    game.events.push_back(EliminatedEvent{e, units[e].hex(), units[e].facing});
  }
  // Positions are read before game_rout_unit moves the units, so pursuit knows the hexes they
  // left.
  const std::vector<RoutedPosition> routed = routed_positions(units, outcome.routed_units);
  for (UnitIndex r : outcome.routed_units) game_rout_unit(game, r, 2);
  if (outcome.casualty_severity != kNoCasualty) {
    game_leader_casualty(game, outcome.casualty_leader, outcome.casualty_severity, 2);
  }
  // Pursuit applies in every game kind but 0, and in kind 0 only with the pursuit rule option;
  // otherwise the attackers may still advance.
  if (game.game_kind != 0 || game.battle.rule_options.pursuit) {
    game_pursue_routed(game, shock, routed, vacated);
  } else if (vacated) {
    game_advance_after_shock(game, shock, *vacated);
  }
  outcomes.push_back(std::move(outcome));
}

// The exit rule of the first game's PELIUM battle: units of the exiting
// nation on the west edge between rows 5 and 20 leave the map and score.
void exit_units(Game& game) {
  if (game.first_game_battle != kPeliumBattle) return;
  for (Unit& u : game.battle.units) {
    if (u.nation != kExitNation || u.status != UnitStatus::InPlay) continue;
    const std::vector<Hex> hexes = unit_hexes(u);
    // Any one of a two-hex unit's hexes on column 0 is enough; both row bounds are included.
    if (!std::any_of(hexes.begin(), hexes.end(), [](Hex h) { return h.col == 0 && h.row >= 5 && h.row <= 20; })) {
      continue;
    }
    std::uint32_t points = 0;
    if (u.is_leader) {
      // A leader exits only once the side already has 50 points; until then it stays on the map.
      if (game.exit_points < 50) continue;
      points = 1000;
    } else {
      points = u.troop_quality;
    }
    // Saturating: a wrapped score would undo a won battle.
    game.exit_points = static_cast<std::uint16_t>(std::min<std::uint32_t>(game.exit_points + points, 0xFFFF));
    u.status = UnitStatus::LeftMap;
  }
}

}  // namespace

EndOfActivation game_end_activation(Game& game, bool momentum) {
  EndOfActivation result;
  // Moving the queue out and clearing it leaves game.pending_shocks empty and in a defined state
  // before the fights begin.
  const std::vector<PendingShock> shocks = std::move(game.pending_shocks);
  game.pending_shocks.clear();
  for (const PendingShock& s : shocks) fight(game, s, result.outcomes);
  exit_units(game);
  // Momentum is rolled only when asked for, when the order phase is not NoLeader, at least one
  // order was used and no group move roll was taken.
  const bool roll_momentum = momentum && game.order_state.phase != OrderPhase::NoLeader &&
                             game.order_state.used >= 1 && !game.group_move_roll;
  const auto next = activation_next(game.activation, game.battle, roll_momentum, game.rng);
  result.next_leader = game_start_activation(game, next);
  return result;
}

void game_pursue_routed(Game& game, const PendingShock& shock, std::span<const RoutedPosition> routed,
                        std::optional<Hex> vacated) {
  auto& units = game.battle.units;
  // Only the other side's routed units are pursued; attackers routed in
  // their own shock are passed over as if they had not routed.
  std::vector<RoutedPosition> walk;
  // With no attackers every routed unit is walked.
  for (const RoutedPosition& r : routed) {
    if (shock.attackers.empty() || units[r.unit].army != units[shock.attackers.front().unit].army) {
      walk.push_back(r);
    }
  }
  std::vector<UnitIndex> used;
  int without_pursuer = 0;
  for (const RoutedPosition& r : walk) {
    std::optional<UnitIndex> pursuer;
    // A routed elephant is never pursued and counts as having no pursuer.
    if (unit_class_of(units[r.unit]) != UnitClass::Elephant) {
      for (const ShockAttacker& a : shock.attackers) {
        const Unit& u = units[a.unit];
        // Each attacker pursues at most once: the first one in shock order that is in play and has
        // a pursuit threshold.
        if (std::find(used.begin(), used.end(), a.unit) == used.end() && u.status == UnitStatus::InPlay &&
            pursuit_threshold(u)) {
          pursuer = a.unit;
          break;
        }
      }
    }
    if (!pursuer) {
      // The first routed unit without a pursuer lets an attacker advance into the vacated hex
      // instead; a second one ends the walk. Example: walk A, B, C with one cavalry attacker: A is
      // pursued, B triggers the advance, C finds no pursuer and stops the walk.
      if (++without_pursuer == 1) {
        if (vacated) game_advance_after_shock(game, shock, *vacated);
        continue;
      }
      break;
    }
    used.push_back(*pursuer);
    pursue(game, *pursuer, r.unit, Hex{r.col, r.row});
  }
  // No routed enemy at all: the advance is tried once here.
  if (vacated && walk.empty()) game_advance_after_shock(game, shock, *vacated);
}

void game_advance_after_shock(Game& game, const PendingShock& shock, Hex vacated) {
  const auto& units = game.battle.units;
  for (const Unit& u : units) {
    // Any unit not eliminated whose primary hex is the vacated one stops the advance.
    if (u.status != UnitStatus::Eliminated && stands_on(u, vacated)) return;
  }
  const std::optional<std::uint8_t> army =
      shock.attackers.empty() ? std::nullopt : std::optional<std::uint8_t>(units[shock.attackers.front().unit].army);
  for (const auto& n : hex_neighbours(vacated)) {
    if (!n) continue;
    // An in-play unit of another army next to the hex also stops it; with no attackers, any
    // adjacent in-play unit does.
    for (const Unit& u : units) {
      if (u.status == UnitStatus::InPlay && (!army || u.army != *army) && stands_on(u, *n)) return;
    }
  }
  std::optional<UnitIndex> candidate;
  for (const ShockAttacker& a : shock.attackers) {
    const Unit& u = units[a.unit];
    if (u.status != UnitStatus::InPlay || is_two_hex(u)) continue;
    // The best troop quality wins, and >= hands ties to the later attacker; two-hex units never
    // advance.
    if (!candidate || u.troop_quality >= units[*candidate].troop_quality) candidate = a.unit;
  }
  // Only the position changes; no move event is logged.
  if (candidate) place(game.battle.units[*candidate], vacated);
}

std::vector<UnitIndex> enemy_leaders_near(std::span<const Unit> units, std::uint8_t army, Hex hex) {
  std::vector<UnitIndex> out;
  for (UnitIndex i = 0; i < units.size(); ++i) {
    const Unit& u = units[i];
    // Distance 1 includes the given hex itself.
    if (u.is_leader && u.army != army && status_on_map(u.status) && hex_distance(u.hex(), hex) <= 1) {
      out.push_back(i);
    }
  }
  return out;
}

std::vector<std::optional<Hex>> front_hexes_of(Hex hex, std::span<const int> directions) {
  std::vector<std::optional<Hex>> out;
  // One entry per direction, in the given order, empty where the neighbour falls outside the grid.
  for (int d : directions) out.push_back(hex_neighbour(hex, d));
  return out;
}

std::vector<RoutedPosition> routed_positions(std::span<const Unit> units, std::span<const UnitIndex> routed) {
  std::vector<RoutedPosition> out;
  for (UnitIndex i : routed) {
    // Indices past the unit list are dropped; the position kept is the primary hex.
    if (i < units.size()) out.push_back(RoutedPosition{i, units[i].col, units[i].row});
  }
  return out;
}

}  // namespace tolvaran
