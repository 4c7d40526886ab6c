/*
 * Carries out the single-piece moves of an activation. game_move_unit runs the first-contact
 * check, uses or makes a movement search, records every unit's hex, then calls order_step and
 * turns its withdrawals, fled leaders, reaction fire and the mover's progress into shock changes,
 * leader casualties and Move or CohesionHits events. game_move_backward faces the unit about and
 * clears the Cannae penalty, delegates to game_move_unit, then restores both. The leader's lone
 * move places it directly on a reachable hex and sets leader_moved, which blocks a second one.
 */
#include "game/unit_moves.h"

#include <algorithm>
#include <string_view>

#include "game/activation.h"
#include "game/missile_fire.h"
#include "game/movement.h"
#include "game/rout.h"
#include "game/unit_geometry.h"

namespace tolvaran {
namespace {

// About face without cost, as unit_about_face turns: a two-hex unit's
// primary hex moves into its second hex.
void face_about_in_place(Unit& u, int facing) {
  // The primary hex moves into the old second hex before the facing changes. In the tests, a
  // phalanx at (4, 5) facing 7 covers (4, 4); at (4, 4) facing 3 it covers (4, 5), the same pair.
  if (const auto second = unit_second_hex(u)) {
    u.col = second->col;
    u.row = second->row;
  }
  u.facing = static_cast<std::uint8_t>(facing);
}

// Movement points of a backward move.
std::int32_t backward_points(const Battle& battle, const Unit& u) {
  // At most 2 points, one fewer under the facing penalty: 3 left with the penalty gives 1; 1 left
  // with it gives 0.
  return std::min(u.movement_left, 2) - (facing_penalised(battle, u) ? 1 : 0);
}

void remove_from_shocks(std::vector<PendingShock>& shocks, UnitIndex unit) {
  // Takes the unit out of every shock's defenders and attackers; shocks left empty stay until
  // pending_shocks_prune.
  for (PendingShock& s : shocks) std::erase(s.defenders, unit);
  for (PendingShock& s : shocks) {
    std::erase_if(s.attackers, [&](const ShockAttacker& a) { return a.unit == unit; });
  }
}

}  // namespace

void pending_shocks_prune(std::vector<PendingShock>& shocks) {
  std::erase_if(shocks, [](const PendingShock& s) { return s.attackers.empty() || s.defenders.empty(); });
}

std::optional<MoveBlock> game_first_contact_check(Game& game, UnitIndex unit) {
  const Unit* up = unit_at(game.battle, unit);
  // The rule applies only when game_kind is 1 and second_game_battle is 0.
  if (!up || game.game_kind != 1 || game.second_game_battle != std::size_t{0}) return std::nullopt;
  const std::string_view name = up->name;
  // Only units whose name contains one of the two listed words are checked.
  if (name.find("Liguria") == std::string_view::npos && name.find("Gaul") == std::string_view::npos) {
    return std::nullopt;
  }
  // A unit that has passed once is never checked again.
  if (std::find(game.contact_cleared.begin(), game.contact_cleared.end(), unit) !=
      game.contact_cleared.end()) {
    return std::nullopt;
  }
  // Looks for a non-leader unit of nation 6, in play, within 7 hexes of the mover.
  const bool near = std::any_of(game.battle.units.begin(), game.battle.units.end(), [&](const Unit& o) {
    return o.nation == 6 && !o.is_leader && o.status == UnitStatus::InPlay &&
           hex_distance(o.hex(), up->hex()) <= 7;
  });
  // With no such unit near, the move is refused as Unreachable and nothing is drawn.
  if (!near) return MoveBlock::Unreachable;
  // The draw modulo 10 is compared with troop quality: quality 6 passes on 0 to 6 and routs on 7,
  // 8 or 9.
  if (rng_draw_short(game.rng) % 10 > up->troop_quality) {
    game_rout_unit(game, unit, std::max(up->movement_allowance, 0));
    return MoveBlock::Routed;
  }
  // A passed check is recorded so the unit skips the rule from now on.
  game.contact_cleared.push_back(unit);
  return std::nullopt;
}

MoveResult game_move_unit(Game& game, UnitIndex unit, std::int32_t col, std::int32_t row) {
  return game_move_unit(game, unit, col, row, std::nullopt);
}

MoveResult game_move_unit(Game& game, UnitIndex unit, std::int32_t col, std::int32_t row,
                          std::optional<MovementSearch> search) {
  if (game.leader_in_enemy_zone) return tl::unexpected(MoveBlock::Held);
  if (!unit_at(game.battle, unit)) return tl::unexpected(MoveBlock::Unreachable);
  if (const auto block = game_first_contact_check(game, unit)) return tl::unexpected(*block);

  // The shown path and the move itself come from the same search: nothing
  // has changed the battle since it was made.
  const Hex target{col, row};
  const Hex start = game.battle.units[unit].hex();
  if (!search) {
    // With no search given, one is made from the unit's current movement left.
    search = movement_search_penalised(game.battle, game.map, unit, game.battle.units[unit].movement_left);
  }
  // The path shown for the target; empty when the search has none.
  const std::vector<Hex> shown = movement_search_path(*search, start, target).value_or(std::vector<Hex>{});
  // Every unit's hex before the step, indexed by unit index, so withdrawal and flight events can
  // start where each unit stood.
  std::vector<Hex> before;
  before.reserve(game.battle.units.size());
  for (const Unit& u : game.battle.units) before.push_back(u.hex());

  auto step = order_step(game.battle, game.map, unit, target, game.rng, *search);
  // A refused step is passed on before this function appends any event.
  if (!step) return tl::unexpected(step.error());
  const auto& units = game.battle.units;

  // Each withdrawn unit leaves every shock, and shocks left without attackers or defenders are
  // dropped afterwards.
  for (const UnitIndex w : step->withdrawn) {
    remove_from_shocks(game.pending_shocks, w);
    game.events.push_back(MoveEvent{{before[w], units[w].hex()}, w, false});
  }
  pending_shocks_prune(game.pending_shocks);

  for (const UnitIndex l : step->fled) {
    game.events.push_back(MoveEvent{{before[l], units[l].hex()}, l, false});
    // A fled leader that was not overrun only gets its Move event.
    if (std::find(step->overrun.begin(), step->overrun.end(), l) == step->overrun.end()) continue;
    activation_mark_finished(game.activation, l);
    // An overrun leader is marked finished, and its casualty is called with 1 when the draw modulo
    // 100 is below 50, else with 2.
    const bool wounded = rng_draw_short(game.rng) % 100 < 50;
    game_leader_casualty(game, l, wounded ? 1 : 2, 1);
  }

  const Unit& mover = units[unit];
  // Hits are summed in 64 bits and clamped to INT32_MAX; no event is appended when the sum is
  // zero.
  std::int64_t sum = 0;
  for (const ReactionFire& r : step->reaction_fire) sum += r.hits;
  if (sum >= 1) {
    game.events.push_back(CohesionHitsEvent{unit, mover.hex(),
                                            static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX)),
                                            mover.cohesion_hits, mover.facing, HitCause::Missile});
  }

  // The mover's path as far as it got; only its start when it never left.
  std::vector<Hex> path{start};
  // When the mover left its start, the shown path is appended up to and including its current hex;
  // with shown [a, b, c] and the mover on b, the path is [start, a, b]. A hex not on the shown
  // path appends all of it.
  if (mover.hex() != start) {
    const auto end = std::find(shown.begin(), shown.end(), mover.hex());
    path.insert(path.end(), shown.begin(), end == shown.end() ? end : end + 1);
  }
  game.events.push_back(MoveEvent{std::move(path), unit, false});
  // The reaction fire the step drew is handed back to the caller.
  return std::move(step->reaction_fire);
}

std::vector<Hex> game_backward_hexes(const Game& game, UnitIndex unit) {
  const Unit* up = unit_at(game.battle, unit);
  // In game kind 0 the backward move needs the battle's backward rule option.
  if (!up || (game.game_kind == 0 && !game.battle.rule_options.backward)) return {};
  if (up->status != UnitStatus::InPlay || up->is_leader || up->movement_left <= 0) return {};
  // A copy is turned about, so the real battle is left untouched.
  Battle turned = game.battle;
  const std::int32_t points = backward_points(game.battle, *up);
  Unit& u = turned.units[unit];
  face_about_in_place(u, facing_about(u.facing));
  // The points the move itself will have, so that the list and the move
  // agree on whether the unit may leave an enemy zone.
  u.movement_left = points;
  // The penalty is already taken off the points, so it is cleared in the copy to keep it from
  // being applied again.
  turned.cannae_penalty = false;
  return unit_legal_destinations(turned, game.map, unit, points);
}

MoveResult game_move_backward(Game& game, UnitIndex unit, std::int32_t col, std::int32_t row) {
  if (game.leader_in_enemy_zone) return tl::unexpected(MoveBlock::Held);
  // Only a hex of game_backward_hexes is accepted; any other is Unreachable before the battle
  // changes.
  const auto allowed = game_backward_hexes(game, unit);
  if (std::find(allowed.begin(), allowed.end(), Hex{col, row}) == allowed.end()) {
    return tl::unexpected(MoveBlock::Unreachable);
  }
  Unit& u = game.battle.units[unit];
  // Facing, movement left and the penalty are kept so they can be put back after the move.
  const std::uint8_t facing = u.facing;
  const std::int32_t left = u.movement_left;
  const bool penalty = game.battle.cannae_penalty;
  const std::int32_t points = backward_points(game.battle, u);
  game.battle.cannae_penalty = false;
  face_about_in_place(u, facing_about(facing));
  u.movement_left = points;

  // game_move_unit makes its own search from the turned unit and its reduced points.
  MoveResult result = game_move_unit(game, unit, col, row);

  Unit& after = game.battle.units[unit];
  // The penalty and facing are restored whatever the result; the unit faces back in place on the
  // hex it reached.
  game.battle.cannae_penalty = penalty;
  face_about_in_place(after, facing);
  // A refused move gets its movement left back; a completed one keeps what the move left it.
  if (!result) after.movement_left = left;
  return result;
}

std::optional<MoveBlock> game_turn_unit(Game& game, UnitIndex unit, bool left) {
  if (game.leader_in_enemy_zone) return MoveBlock::Held;
  return unit_turn(game.battle, game.map, unit, left ? kTurnCounterClockwise : kTurnClockwise);
}

std::vector<Hex> game_leader_reach(const Game& game) {
  const auto leader = game_active_leader(game);
  // Nothing is reachable with no active leader, once it has moved, or for an index that is no
  // unit.
  if (!leader || game.leader_moved || !unit_at(game.battle, *leader)) return {};
  return movement_reach(game.battle, game.map, *leader, game.battle.units[*leader].movement_left);
}

bool game_move_leader(Game& game, std::int32_t col, std::int32_t row) {
  const auto leader = game_active_leader(game);
  if (!leader || game.leader_in_enemy_zone || game.leader_moved || !unit_at(game.battle, *leader))
    return false;
  Unit& l = game.battle.units[*leader];
  const Hex target{col, row};
  const auto reach = movement_reach(game.battle, game.map, *leader, l.movement_left);
  // The target must differ from the leader's hex and lie in its reach; the leader is then placed
  // there without an order step.
  if (target == l.hex() || std::find(reach.begin(), reach.end(), target) == reach.end()) return false;
  const Hex from = l.hex();
  l.col = col;
  l.row = row;
  // Setting leader_moved makes later calls of this function and game_leader_reach refuse.
  game.leader_moved = true;
  game.events.push_back(MoveEvent{{from, target}, *leader, false});
  return true;
}

}  // namespace tolvaran
