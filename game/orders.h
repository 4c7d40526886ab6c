#pragma once

// Orders to single units during an activation: the active leader's command
// points, turning and facing about, the order step that carries a unit along
// its path hex by hex (terrain hits, reaction fire, enemies withdrawing
// before it, lone enemy leaders fleeing it), the cohesion recovery roll and
// the missile resupply at the start of an activation.
//
// Refusals are returned before anything changes, except that the one hit for
// acting under a moved marker stays taken once the order got that far.

#include <cstdint>
#include <optional>
#include <vector>

#include <tl/expected.hpp>

#include "formats/map.h"
#include "game/game.h"
#include "game/movement.h"

namespace tolvaran {

// Makes `unit` the unit under orders and charges the leader's command points
// for it: nothing for the unit already under orders, 1 for a unit of the
// leader's group, 2 for another (1 for every unit when staff leaders apply to
// a leader without troops of its own group), never beyond the points.
void order_state_begin_unit(OrderState& order_state, const Battle& battle, UnitIndex leader, UnitIndex unit);

// About face for 3 movement points; a two-hex unit keeps its two hexes (its
// primary and second hex change places). Not a turn: `turned` stays as it
// is, and no terrain hits.
std::optional<MoveBlock> unit_about_face(Battle& battle, UnitIndex unit);

// Direction of a turn.
inline constexpr int kTurnClockwise = 0;
inline constexpr int kTurnCounterClockwise = 1;

// Turns the unit one facing step. A two-hex unit pivots: clockwise on its
// second hex, counter-clockwise on its primary hex, and is Blocked when a hex
// it would pivot into is off the map or covered by another unit that is not
// eliminated.
std::optional<MoveBlock> unit_turn(Battle& battle, const BattleMap& map, UnitIndex unit, int direction);

// One volley of reaction fire at a mover and the hits it caused (0 for a
// miss).
struct ReactionFire {
  UnitIndex shooter = 0;
  std::int32_t hits = 0;
  friend bool operator==(const ReactionFire&, const ReactionFire&) = default;
};

// What an order step did, each list in the order it happened: the reaction
// fire, the enemy units that withdrew before the mover, the lone enemy
// leaders that fled it, and those of them whose capture roll succeeded.
struct OrderStepReport {
  std::vector<ReactionFire> reaction_fire;
  std::vector<UnitIndex> withdrawn;
  std::vector<UnitIndex> fled;
  std::vector<UnitIndex> overrun;
  friend bool operator==(const OrderStepReport&, const OrderStepReport&) = default;
};

using OrderStepResult = tl::expected<OrderStepReport, MoveBlock>;

// Moves the unit along its cheapest path to `target` within its movement
// points, hex by hex. It stops where reaction fire routs it; a unit routed by
// its moved-marker hit does not move (empty report). A unit off the map, or
// a target it cannot reach, is Unreachable; a routed unit Routed.
OrderStepResult order_step(Battle& battle, const BattleMap& map, UnitIndex unit, Hex target, GameRng& rng);
// The same with the unit's movement search already made: `search` must be
// movement_search_penalised of this battle for the unit with its movement
// left, as the battle stands now.
OrderStepResult order_step(Battle& battle, const BattleMap& map, UnitIndex unit, Hex target, GameRng& rng,
                           const MovementSearch& search);

// Does the candidate fire at the mover on the mover's present hex?
bool reaction_fire_check(const Battle& battle, const BattleMap& map, UnitIndex mover, UnitIndex candidate);

// The unit tries to withdraw before the mover (cavalry before an elephant
// first takes hits); true when it withdrew.
bool unit_withdraw(Battle& battle, const BattleMap& map, UnitIndex unit, UnitIndex mover, GameRng& rng);

// A lone leader flees the mover to the farthest hex it may reach; true when
// its capture roll succeeded.
bool leader_overrun(Battle& battle, const BattleMap& map, UnitIndex leader, UnitIndex mover, GameRng& rng);

// The cohesion recovery roll with a leader's rating: removes 0 to 3 hits and
// ends the unit's movement; returns the hits removed.
std::int32_t orders_recover_roll(Battle& battle, const BattleMap& map, UnitIndex unit, std::uint16_t rating,
                                 GameRng& rng);

// Resupplies with missiles the units of the list that stand in play, fresh
// and empty; they are finished for the activation. Returns them in order.
std::vector<UnitIndex> missile_replenish(Battle& battle, const std::vector<UnitIndex>& units, GameRng& rng);

}  // namespace tolvaran
