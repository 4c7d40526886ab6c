#include "game/turn_sequence.h"

#include <algorithm>
#include <tuple>

#include "game/activation.h"
#include "game/command_range.h"
#include "game/group_orders.h"
#include "game/hex_grid.h"
#include "game/movement.h"
#include "game/orders.h"
#include "game/rout.h"
#include "game/shock_designation.h"
#include "game/shock_resolution.h"
#include "game/unit_cover.h"
#include "game/unit_geometry.h"
#include "game/unit_moves.h"
#include "game/victory.h"

namespace tolvaran {
namespace {

// The third game's battle whose shock modifier grows with the turns.
constexpr std::size_t kVercellBattle = 5;
// The second game's battle of the facing penalty.
constexpr std::size_t kCannaeBattle = 2;

// Is a leader of another army than `army`, in play or routed, standing on
// one of the hex's six neighbours?
bool enemy_leader_next_to(const Battle& battle, std::uint8_t army, Hex hex) {
  for (const auto& n : hex_neighbours(hex)) {
    if (!n) continue;
    for (const Unit& u : battle.units) {
      if (u.is_leader && u.army != army && status_on_map(u.status) && u.hex() == *n) return true;
    }
  }
  return false;
}

bool covered_on_map(const Battle& battle, Hex hex) {
  return find_unit_covering(battle, hex, CoverStatus::OnMap).has_value();
}

// The hexes by which a pursuer off the map may come back: the edge of its
// retreat, in the order the return draw picks from. Hexes off the map (the
// south edge's odd columns on a one-row map) are left out.
std::vector<Hex> return_hexes(const BattleMap& map, std::uint8_t retreat_edge) {
  std::vector<Hex> out;
  const auto w = static_cast<std::int32_t>(map.width);
  const auto h = static_cast<std::int32_t>(map.height);
  switch (retreat_edge) {
    case 1:
      for (std::int32_t c = 1; c < w; ++c) out.push_back({c, 0});
      break;
    case 3:
      for (std::int32_t r = 0; r < h; ++r) out.push_back({w - 1, r});
      break;
    case 5:
      for (std::int32_t c = 0; c < w; ++c) out.push_back({c, (c & 1) == 0 ? h - 1 : h - 2});
      break;
    default:
      for (std::int32_t r = 0; r < h; ++r) out.push_back({0, r});
      break;
  }
  std::erase_if(out, [&](Hex x) { return !hex_on_map(map, x); });
  return out;
}

// Units that left the map in pursuit try to come back by their retreat edge.
void pursuers_return(Game& game) {
  auto& units = game.battle.units;
  for (UnitIndex i = 0; i < units.size(); ++i) {
    if (units[i].status != UnitStatus::Pursuing) continue;
    if (rng_draw_long(game.rng) % 100 >= 40) continue;
    std::vector<Hex> candidates = return_hexes(game.map, units[i].retreat_edge);
    while (!candidates.empty()) {
      const std::size_t k = rng_draw_long(game.rng) % candidates.size();
      const Hex hex = candidates[k];
      candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
      if (covered_on_map(game.battle, hex) || enemy_leader_next_to(game.battle, units[i].army, hex)) continue;
      Unit& u = units[i];
      u.col = hex.col;
      u.row = hex.row;
      u.facing = static_cast<std::uint8_t>(facing_about(u.facing));
      u.status = UnitStatus::InPlay;
      break;
    }
  }
}

// The extra slot's advance: units outside any group move toward the nearest
// enemy and shock what stands before them, fought at once.
// The budget of an advance toward the enemy: the movement left, one less
// while the facing penalty holds for the unit's facing.
std::int32_t advance_budget(const Game& game, const Unit& u) {
  std::int32_t budget = u.movement_left;
  if (game.battle.cannae_penalty && (u.facing == 6 || u.facing == 7)) --budget;
  return budget;
}

void ungrouped_advance(Game& game) {
  const std::vector<UnitIndex> ungrouped = ungrouped_units(game.battle.units);
  if (ungrouped.empty()) return;
  // The flag belongs to the previous activation's leader; these moves are
  // nobody's activation, and the new leader's start sets it anew.
  game.leader_in_enemy_zone = false;
  std::vector<PendingShock> set_aside = std::move(game.pending_shocks);
  game.pending_shocks.clear();
  for (UnitIndex u : ungrouped) {
    if (game.battle.units[u].status != UnitStatus::InPlay) continue;
    const auto target = nearest_enemy_hex(game.battle, u);
    if (!target) continue;
    // The move searches with the unit's movement left, less the facing
    // penalty: for a unit that is not a leader that is the advance's own
    // budget, so the move reuses the advance's search (the contact check
    // before the move changes no unit).
    const Unit& unit = game.battle.units[u];
    const std::int32_t budget = advance_budget(game, unit);
    MovementSearch search = movement_search(game.battle, game.map, u, budget);
    const auto to = reach_best_toward(search.reached, *target, unit.hex());
    if (!to) continue;
    std::optional<MovementSearch> shared;
    if (budget == penalised_budget(game.battle, unit, unit.movement_left)) shared = std::move(search);
    (void)game_move_unit(game, u, to->col, to->row, std::move(shared));
  }
  for (UnitIndex u : ungrouped) {
    const std::vector<UnitIndex> front = unit_front_enemies(game, u);
    if (!front.empty()) game_designate_shock(game, u, front.front());
  }
  // Fought at once, in designation order, without shock events, leader
  // casualties or pursuit; the routs add their own events.
  const std::vector<PendingShock> shocks = std::move(game.pending_shocks);
  for (const PendingShock& s : shocks) {
    const ShockOutcome outcome = shock_resolve(game.battle, s.attackers, s.defenders, &game.map, game.rng);
    for (UnitIndex e : outcome.eliminated_units) game.battle.units[e].status = UnitStatus::Eliminated;
    for (UnitIndex r : outcome.routed_units) game_rout_unit(game, r, 2);
  }
  game.pending_shocks = std::move(set_aside);
}

// Set-up of the drawn leader's activation.
void open_leader(Game& game, UnitIndex leader) {
  const Unit& l = game.battle.units[leader];
  game.order_state = OrderState{OrderPhase::LeaderActive, 0, l.charisma, 0};
  game.leader_moved = false;
  game.group_move_roll.reset();
  const auto rolled = game.group_move_rolled.find(leader);
  if (rolled != game.group_move_rolled.end() && rolled->second) {
    const auto tries = game.group_tries.find(leader);
    game.group_tries[leader] =
        tries == game.group_tries.end() ? 1 : static_cast<std::uint8_t>(std::min(tries->second + 1, 255));
  } else {
    game.group_tries[leader] = 0;
  }
  game.group_move_rolled[leader] = false;
  game.pending_shocks.clear();
  game.leader_in_enemy_zone = game.battle.rule_options.manual_command && game.game_kind == 0 &&
                              in_enemy_zoc(game.battle, game.map, l.army, l.hex());
}

void close_leader(Game& game) {
  game.order_state = OrderState{};
  game.order_state.phase = OrderPhase::NoLeader;
  game.leader_moved = false;
  game.group_move_roll.reset();
  game.pending_shocks.clear();
  game.leader_in_enemy_zone = false;
}

// Every unit starts the activation fresh; one that moved or fired before
// carries a moved marker.
void refresh_units(Battle& battle) {
  for (Unit& u : battle.units) {
    if (u.movement_left < u.movement_allowance || u.fired != 0) u.moved_marker = 1;
    u.movement_left = u.movement_allowance;
    u.finished = 0;
    u.turned = 0;
    u.marker_hit_taken = 0;
    u.fired = 0;
  }
}

void build_command_list(Game& game, UnitIndex leader) {
  // The resupply changes only missiles and per-activation flags, never what
  // a command reaches, so the one list serves both steps.
  const std::vector<UnitIndex> commanded = leader_command_units(game.battle, game.map, leader);
  game.resupplied_units = missile_replenish(game.battle, commanded, game.rng);
  if (game.resupplied_units.size() > 2 && game.order_state.used < game.order_state.points) {
    ++game.order_state.used;
  }
  game.command_list.clear();
  for (UnitIndex i : commanded) {
    const Unit& u = game.battle.units[i];
    const bool resupplied =
        std::find(game.resupplied_units.begin(), game.resupplied_units.end(), i) != game.resupplied_units.end();
    if (u.movement_left == u.movement_allowance && u.finished == 0 && !resupplied) game.command_list.push_back(i);
  }
}

}  // namespace

std::vector<UnitIndex> ungrouped_units(std::span<const Unit> units) {
  std::vector<UnitIndex> out;
  for (UnitIndex i = 0; i < units.size(); ++i) {
    if (units[i].status == UnitStatus::InPlay && units[i].group == -1 && !units[i].is_leader) out.push_back(i);
  }
  return out;
}

std::optional<Hex> nearest_enemy_hex(const Battle& battle, UnitIndex unit) {
  const Unit& me = battle.units[unit];
  std::optional<std::tuple<std::int32_t, std::int32_t, std::int32_t>> best;
  for (const Unit& u : battle.units) {
    if (u.army == me.army || u.is_leader || !status_on_map(u.status)) continue;
    const auto key = std::make_tuple(hex_distance(me.hex(), u.hex()), u.col, u.row);
    if (!best || key < *best) best = key;
  }
  if (!best) return std::nullopt;
  return Hex{std::get<1>(*best), std::get<2>(*best)};
}

std::optional<Hex> advance_hex(const Game& game, UnitIndex unit, Hex target) {
  const Unit& u = game.battle.units[unit];
  return reach_best_toward(movement_search(game.battle, game.map, unit, advance_budget(game, u)).reached, target,
                           u.hex());
}

std::optional<UnitIndex> game_begin_turn(Game& game) {
  game.battle.turn_shock_modifier = 0;
  if (game.third_game_battle == kVercellBattle && game.battle.rule_options.manual_victory) {
    const std::uint16_t turn = game.activation.turn;
    game.battle.turn_shock_modifier = turn < 2 ? 0 : turn < 4 ? 1 : 2;
  }
  if (game.game_kind == 1 && game.second_game_battle == kCannaeBattle) {
    game.battle.cannae_penalty = rng_draw_long(game.rng) % 10 < 7;
  }
  const auto first = activation_turn_setup(game.activation, game.battle, game.rng);
  return game_start_activation(game, first);
}

std::optional<UnitIndex> game_start_activation(Game& game, std::optional<UnitIndex> leader) {
  if (game.activation.extra_slot_pending) {
    game.activation.extra_slot_pending = false;
    pursuers_return(game);
    ungrouped_advance(game);
  }
  if (leader && *leader < game.battle.units.size()) {
    open_leader(game, *leader);
  } else {
    leader.reset();
    close_leader(game);
  }
  refresh_units(game.battle);
  if (leader) {
    build_command_list(game, *leader);
  } else {
    game.resupplied_units.clear();
    game.command_list.clear();
  }
  return leader;
}

std::optional<UnitIndex> game_activation_choice(Game& game, bool take_initiative) {
  Activation& a = game.activation;
  const auto active_unit = [&]() -> std::optional<UnitIndex> {
    if (a.active && *a.active < a.leaders.size()) return a.leaders[*a.active];
    return std::nullopt;
  };
  if (!a.choice_pending) return active_unit();
  if (take_initiative) {
    a.choice_pending = false;
    return active_unit();
  }
  if (!a.active || *a.active >= a.leaders.size()) return game_start_activation(game, std::nullopt);
  a.choice_pending = false;
  if (*a.active < a.finished.size()) a.finished[*a.active] = 0;
  a.active.reset();
  if (a.special_activations > 0) --a.special_activations;
  const auto drawn = activation_pick_leader(a, game.battle, game.rng);
  return game_start_activation(game, drawn);
}

std::optional<std::uint8_t> game_end_turn(Game& game) {
  auto& units = game.battle.units;
  for (UnitIndex i = 0; i < units.size(); ++i) {
    if (units[i].status == UnitStatus::Routed) game_rout_unit(game, i, std::max(units[i].movement_allowance, 0));
  }
  for (Unit& u : units) {
    u.movement_left = u.movement_allowance;
    u.turned = 0;
    u.moved_marker = 0;
    u.marker_hit_taken = 0;
    u.finished = 0;
  }
  ++game.activation.turn;
  game_reinforcements(game);
  return game_victory_check(game);
}

void game_reinforcements(Game& game) {
  auto& units = game.battle.units;
  for (UnitIndex i = 0; i < units.size(); ++i) {
    const Unit& u = units[i];
    if (u.status != UnitStatus::NotArrived || u.arrival_turn > game.activation.turn) continue;
    const std::vector<Hex> hexes = unit_hexes(u);
    if (hexes.size() > 1 && !hex_on_map(game.map, hexes[1])) continue;
    const bool free = std::all_of(hexes.begin(), hexes.end(), [&](Hex h) {
      return !covered_on_map(game.battle, h) && !enemy_leader_next_to(game.battle, u.army, h);
    });
    if (free) units[i].status = UnitStatus::InPlay;
  }
}

void game_unit_done(Game& game, UnitIndex unit, bool finish) {
  std::erase(game.command_list, unit);
  if (finish) {
    if (Unit* u = unit_at(game.battle, unit)) u->finished = 1;
  }
}

}  // namespace tolvaran
