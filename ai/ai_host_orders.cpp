// The host functions that give orders for the active leader and the target
// searches plans use to choose them. Every change goes through a rules
// operation; the host adds only its own count of orders used and the choices
// the rules leave to the player.

#include <algorithm>
#include <array>

#include "formats/unit_types.h"
#include "game/activation.h"
#include "ai/ai_host_functions.h"
#include "game/group_orders.h"
#include "game/missile_fire.h"
#include "game/movement.h"
#include "game/orders.h"
#include "game/rout.h"
#include "game/shock_designation.h"
#include "game/shock_tables.h"
#include "game/turn_sequence.h"
#include "game/unit_geometry.h"
#include "game/unit_moves.h"

namespace tolvaran::ai_host {
namespace {

// The first unit of the list standing on the hex.
std::optional<UnitIndex> first_on_hex(const Battle& battle, const std::vector<UnitIndex>& units, Hex hex) {
  for (UnitIndex u : units) {
    if (covers(battle, u, hex)) return u;
  }
  return std::nullopt;
}

// The rules class as the host's searches read the class tables: leaders and
// unknown types count as heavy infantry.
int table_class(const Unit& unit) {
  const UnitClass k = unit_class_of(unit);
  return k == UnitClass::Leader ? unit_class_index(UnitClass::HeavyInfantry) : unit_class_index(k);
}

// The index of the facing in kFacings, or -1 when the value is not one of its entries.
std::int32_t position_of(int facing) {
  const auto it = std::find(kFacings.begin(), kFacings.end(), facing);
  return it == kFacings.end() ? -1 : static_cast<std::int32_t>(it - kFacings.begin());
}

// The facing `steps` steps from `facing` (clockwise for positive steps).
int facing_after(int facing, int steps) {
  const std::int32_t p = position_of(facing);
  // Wraps both ways: from index 0 with steps = -2, (-2 % 6 + 6) % 6 = 4, the facing four places
  // on.
  return kFacings[static_cast<std::size_t>(((p + steps) % 6 + 6) % 6)];
}

// Reach comes from the active leader's remaining movement, and only while the leader has not moved
// yet. With no reach the destination stays the unit's own hex and nothing happens. Returns 2 on a
// move, else 0.
std::int32_t move_leader_toward(AiBattleHost& host, UnitIndex unit, Hex target) {
  Game& game = host.game;
  const auto leader = game_active_leader(game);
  std::vector<Hex> candidates;
  const Unit* l = leader ? unit_at(game.battle, *leader) : nullptr;
  if (l && !game.leader_moved) {
    candidates = movement_reach(game.battle, game.map, *leader, l->movement_left);
  }
  const Hex here = game.battle.units[unit].hex();
  Hex destination = here;
  // The target itself when reachable, else the reachable hex nearest to it by the nearer ordering.
  if (std::find(candidates.begin(), candidates.end(), target) != candidates.end()) {
    destination = target;
  } else if (!candidates.empty()) {
    destination = *std::min_element(candidates.begin(), candidates.end(),
                                    [&](Hex a, Hex b) { return nearer(a, b, target); });
  }
  // ai_host_may_act is asked only once a real destination has been chosen.
  if (destination == here || !ai_host_may_act(game, unit)) return 0;
  return game_move_leader(game, destination.col, destination.row) ? 2 : 0;
}

}  // namespace

// Volleys at the first enemy in unit order that is not a leader, is in play and covers the hex. A
// unit already in host.acted skips the may-act check. After a successful volley the unit is marked
// done. Returns 1 on a volley, else 0.
std::int32_t fire(AiBattleHost& host, Args args) {
  Game& game = host.game;
  const auto u = unit_arg(game, args.at(0));
  const auto h = hex_arg(args.at(1));
  if (!u || !h) return 0;
  const auto& units = game.battle.units;
  std::optional<UnitIndex> target;
  for (UnitIndex i = 0; i < units.size() && !target; ++i) {
    const Unit& e = units[i];
    if (e.army != units[*u].army && !e.is_leader && e.status == UnitStatus::InPlay &&
        covers(game.battle, i, *h)) {
      target = i;
    }
  }
  if (!target) return 0;
  if (!contains(host.acted, *u) && !ai_host_may_act(game, *u)) return 0;
  if (!game_volley(game, *u, *target)) return 0;
  game_unit_done(game, *u, false);
  return 1;
}

// Returns 1 in every case, even for a bad unit or no enemy in front. The target is the front enemy
// on the given hex, else the first front enemy, and a designated unit is added to host.acted. The
// unit is marked done whenever it may be ordered, whether or not a shock was designated.
std::int32_t attack(AiBattleHost& host, Args args) {
  Game& game = host.game;
  const auto u = unit_arg(game, args.at(0));
  if (!u) return 1;
  const std::vector<UnitIndex> front = unit_front_enemies(game, *u);
  std::optional<UnitIndex> target;
  if (const auto h = hex_arg(args.at(1))) target = first_on_hex(game.battle, front, *h);
  if (!target && !front.empty()) target = front.front();
  if (target && ai_host_may_act(game, *u)) {
    game_designate_shock(game, *u, *target);
    host.acted.push_back(*u);
  }
  if (ai_host_may_be_ordered(game, *u)) game_unit_done(game, *u, true);
  return 1;
}

// The arguments come as hex then unit, the reverse of fire and attack. Leaders go through
// move_leader_toward; other units step to advance_hex's choice. Returns 2 on a move, else 0.
std::int32_t move_toward(AiBattleHost& host, Args args) {
  Game& game = host.game;
  const auto target = hex_arg(args.at(0));
  const auto u = unit_arg(game, args.at(1));
  if (!target || !u) return 0;
  if (game.battle.units[*u].is_leader) return move_leader_toward(host, *u, *target);
  const auto destination = advance_hex(game, *u, *target);
  if (!destination || !ai_host_may_act(game, *u)) return 0;
  return game_move_unit(game, *u, destination->col, destination->row) ? 2 : 0;
}

std::int32_t rotate(AiBattleHost& host, Args args) {
  Game& game = host.game;
  const auto u = unit_arg(game, args.at(0));
  if (!u) return 0;
  std::int32_t wanted = args.at(1).value_or(0);
  // Codes 1 and 5 are raised to 2 and 6 before the lookup, so they turn the unit as 2 and 6 do.
  if (wanted == 1) wanted = 2;
  if (wanted == 5) wanted = 6;
  const std::int32_t from = position_of(game.battle.units[*u].facing);
  const std::int32_t to = position_of(wanted);
  // No direction, a code that names no facing, a unit without a valid facing
  // or the facing it has already: nothing to do and no order spent.
  if (from < 0 || to < 0 || from == to) return 0;
  // Example: from index 1 to index 5, clockwise = 4 and counter = 2, so two steps
  // counterclockwise; at 3 and 3 the turn also goes counterclockwise.
  const int clockwise = ((to - from) % 6 + 6) % 6;
  const int counter = 6 - clockwise;
  const int steps = std::min(clockwise, counter);
  const int sense = clockwise >= counter ? kTurnCounterClockwise : kTurnClockwise;
  if (!ai_host_may_act(game, *u)) return 0;
  // Once the unit may act the result is 2, whether or not a turn was made; turning stops early
  // when unit_turn returns true.
  if (!game.leader_in_enemy_zone) {
    for (int i = 0; i < steps; ++i) {
      if (unit_turn(game.battle, game.map, *u, sense)) break;
    }
  }
  return 2;
}

// Returns -1 for a bad unit, and 0 when an enemy is already in front or no facing within three
// steps finds one. Facings are tried one step clockwise, one counterclockwise, two each way, then
// three, and the first that shows a front enemy is passed to rotate, whose result is returned.
std::int32_t turn_to_attack(AiBattleHost& host, Args args) {
  Game& game = host.game;
  const auto u = unit_arg(game, args.at(0));
  if (!u) return -1;
  if (!unit_front_enemies(game, *u).empty()) return 0;
  const std::uint8_t facing = game.battle.units[*u].facing;
  if (position_of(facing) < 0) return 0;
  for (int steps : {1, -1, 2, -2, 3}) {
    const int tried = facing_after(facing, steps);
    // The probe writes the facing directly and restores it at once, so rotate and later tries
    // start from the real facing.
    game.battle.units[*u].facing = static_cast<std::uint8_t>(tried);
    const bool enemy = !unit_front_enemies(game, *u).empty();
    game.battle.units[*u].facing = facing;
    if (enemy) {
      const std::array<std::int32_t, 2> call{static_cast<std::int32_t>(*u), tried};
      return rotate(host, Args{call});
    }
  }
  return 0;
}

std::int32_t recover(AiBattleHost& host, Args args) {
  Game& game = host.game;
  const auto u = unit_arg(game, args.at(0));
  // Returns 0 in an enemy zone or when the unit may not act, else 1 after the cohesion recovery.
  if (!u || game.leader_in_enemy_zone || !ai_host_may_act(game, *u)) return 0;
  game_recover_cohesion(game, *u);
  return 1;
}

std::int32_t attempt_to_rally(AiBattleHost& host, Args args) {
  Game& game = host.game;
  const auto u = unit_arg(game, args.at(0));
  if (!u || game.leader_in_enemy_zone || !game_rally_in_range(game, *u) || !ai_host_may_act(game, *u))
    return 0;
  return game_rally(game, *u) ? 1 : 0;
}

std::int32_t group_move(AiBattleHost& host, Args args) {
  Game& game = host.game;
  const auto target = hex_arg(args.at(0));
  if (!target) return 0;
  const auto roll = game_group_move_roll(game);
  // A missing or failed roll ends the call before any destination is looked at; otherwise the
  // destination nearest the target is chosen.
  if (!roll || *roll == GroupMoveRoll::Failed || !game_active_leader(game)) return 0;
  const std::vector<Hex> destinations = game_group_move_destinations(game);
  if (destinations.empty()) return 0;
  const Hex best = *std::min_element(destinations.begin(), destinations.end(),
                                     [&](Hex a, Hex b) { return nearer(a, b, *target); });
  return game_group_move_to(game, best.col, best.row) ? 1 : 0;
}

// These three pass the rules' result on as 1 or 0 and ignore their arguments.
std::int32_t group_attack(AiBattleHost& host, Args) { return game_group_attack(host.game) ? 1 : 0; }
std::int32_t group_retreat(AiBattleHost& host, Args) { return game_group_retreat(host.game) ? 1 : 0; }
std::int32_t group_restore_cohesion(AiBattleHost& host, Args) {
  return game_group_restore_cohesion(host.game) ? 1 : 0;
}

// Only sets host.finish; nothing in the game changes here.
std::int32_t finish_leader(AiBattleHost& host, Args) {
  host.finish = true;
  return 1;
}

// Returns the hex code of the best enemy target within reach, or -1. Reach is every hex the
// movement search reaches within search_budget, plus the unit's own hex. An enemy counts only if
// some hex of reach is adjacent to it, and it goes into the first of the five lists that fits.
std::int32_t anyone_to_combat(AiBattleHost& host, Args args) {
  const Game& game = host.game;
  const auto u = unit_arg(game, args.at(0));
  if (!u) return -1;
  const Battle& battle = game.battle;
  const Unit& unit = battle.units[*u];
  std::vector<Hex> reach;
  for (const auto& [hex, cost] : movement_search(battle, game.map, *u, search_budget(battle, *u)).reached) {
    reach.push_back(hex);
  }
  reach.push_back(unit.hex());
  const auto in_reach = [&](Hex h) { return std::find(reach.begin(), reach.end(), h) != reach.end(); };
  const int own_class = table_class(unit);
  // Routed enemies, shaken enemies, enemies the unit is superior to, the
  // flank and rear hexes of other enemies, and enemies it meets well in front.
  std::array<std::vector<Hex>, 5> lists;
  for (UnitIndex i = 0; i < battle.units.size(); ++i) {
    const Unit& e = battle.units[i];
    if (e.army == unit.army || e.is_leader || e.status == UnitStatus::Eliminated) continue;
    // Units off the map have no hex to fight on.
    if (e.col < 0 || e.row < 0) continue;
    const Hex eh = e.hex();
    if (std::none_of(reach.begin(), reach.end(), [&](Hex h) { return hex_distance(h, eh) == 1; })) continue;
    const int enemy_class = table_class(e);
    if (e.status == UnitStatus::Routed) {
      lists[0].push_back(eh);
    } else if (std::int32_t{e.troop_quality} - e.cohesion_hits < 3) {
      lists[1].push_back(eh);
    } else if (shock_superiority_entry(enemy_class, own_class) == 1) {
      lists[2].push_back(eh);
    } else {
      bool any = false;
      // Kind 2's hexes are gathered before kind 1's, and only those in reach are kept.
      for (int kind : {2, 1}) {
        for (std::int32_t code : ai_host_adjacent_list(host, i, kind)) {
          const auto h = hex_arg(code);
          if (h && in_reach(*h)) {
            lists[3].push_back(*h);
            any = true;
          }
        }
      }
      // An enemy is listed for a front attack only when none of its adjacent hexes was kept and
      // the shock column base exceeds 4.
      if (!any && shock_column_base(enemy_class, ShockPosition::Front, own_class) > 4) lists[4].push_back(eh);
    }
  }
  // Lists are tried in priority order; the first non-empty one gives its hex nearest the unit,
  // ties going to the smaller column, then row.
  for (const auto& list : lists) {
    if (list.empty()) continue;
    const Hex best =
        *std::min_element(list.begin(), list.end(), [&](Hex a, Hex b) { return nearer(a, b, unit.hex()); });
    return ai_hex_code(best);
  }
  return -1;
}

std::int32_t closest_enemy_to_fire(AiBattleHost& host, Args args) {
  const Game& game = host.game;
  const auto u = unit_arg(game, args.at(0));
  if (!u) return -1;
  const Battle& battle = game.battle;
  const Unit& unit = battle.units[*u];
  // No missile type or no missiles left gives -1.
  if (unit.missile_type == 0 || unit.missiles == 0) return -1;
  const std::vector<Hex> arc =
      hexes_in_front_arc(unit.col, unit.row, unit.facing, unit_missile_range(battle, *u));
  std::optional<Hex> best;
  std::int32_t best_distance = 0;
  for (const Unit& e : battle.units) {
    // Only in-play enemies that are not leaders and stand in the front arc within missile range
    // count; on equal distance the first in unit order wins.
    if (e.army == unit.army || e.is_leader || e.status != UnitStatus::InPlay) continue;
    if (std::find(arc.begin(), arc.end(), e.hex()) == arc.end()) continue;
    const std::int32_t d = hex_distance(e.hex(), unit.hex());
    if (!best || d < best_distance) {
      best = e.hex();
      best_distance = d;
    }
  }
  return best ? ai_hex_code(*best) : -1;
}

std::int32_t closest_enemy_to_attack(AiBattleHost& host, Args args) {
  const Game& game = host.game;
  const auto u = unit_arg(game, args.at(0));
  if (!u) return -1;
  const auto nearest = nearest_enemy_hex(game.battle, *u);
  return nearest ? ai_hex_code(*nearest) : -1;
}

// Needs an active leader that unit_at finds; n is a cohesion-hit threshold, 0 when absent. A
// leader with charisma 4 or more first takes the nearest routed unit of its army. Otherwise, or
// with none routed, it takes the nearest in-play unit with more than n hits. With n = 2 a unit
// with 3 hits qualifies, one with 2 does not.
std::int32_t hurting_unit(AiBattleHost& host, Args args) {
  const Game& game = host.game;
  const auto leader = game_active_leader(game);
  if (!leader || !unit_at(game.battle, *leader)) return -1;
  const std::int32_t n = args.at(0).value_or(0);
  const auto& units = game.battle.units;
  const Unit& l = units[*leader];
  // The nearest unit of the leader's army that passes the test; the first in
  // unit order on equal distance.
  const auto nearest = [&](auto&& wanted) {
    std::optional<Hex> best;
    std::int32_t best_distance = 0;
    for (const Unit& u : units) {
      if (u.army != l.army || u.is_leader || !wanted(u)) continue;
      const std::int32_t d = hex_distance(u.hex(), l.hex());
      if (!best || d < best_distance) {
        best = u.hex();
        best_distance = d;
      }
    }
    return best;
  };
  if (l.charisma >= 4) {
    if (const auto routed = nearest([](const Unit& u) { return u.status == UnitStatus::Routed; })) {
      return ai_hex_code(*routed);
    }
  }
  const auto hurt =
      nearest([&](const Unit& u) { return u.status == UnitStatus::InPlay && u.cohesion_hits > n; });
  return hurt ? ai_hex_code(*hurt) : -1;
}

}  // namespace tolvaran::ai_host
