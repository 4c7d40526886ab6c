#pragma once

// The machine that runs a battle from turn to turn and from one leader's
// activation to the next: the start of a turn, the start of an activation
// (with the later games' extra-slot effects: pursuers coming back and the
// units outside any group advancing and shocking), the elite-initiative
// answer, the end of a turn with its reinforcements and victory check, and
// taking a unit out of the command list. The end of an activation is in
// game/end_activation.h.
//
// The play controller calls game_begin_turn once when the battle starts,
// game_end_activation when a leader is done, game_end_turn when no leader is
// left and, without a winner, game_begin_turn again.

#include <optional>
#include <span>
#include <vector>

#include "game/game.h"

namespace tolvaran {

// Opens a turn (the turn's shock modifier and Cannae penalty, the activation
// set-up) and starts its first activation; returns the active leader.
std::optional<UnitIndex> game_begin_turn(Game& game);

// Starts the activation of the drawn leader, or with none closes the turn's
// activations; returns the same leader. The extra slot's effects, when a
// draw set it pending, come first.
std::optional<UnitIndex> game_start_activation(Game& game, std::optional<UnitIndex> leader);

// The elite-initiative answer of the side whose leader was drawn: taking the
// initiative keeps the leader active; declining returns it to the pool and
// draws again. Returns the active leader afterwards (without a pending
// choice: the active leader as it is).
std::optional<UnitIndex> game_activation_choice(Game& game, bool take_initiative);

// Ends the turn: routed units flee again, every unit is fresh, the turn
// counter goes up and reinforcements arrive. Returns the winning side (0
// home, 1 visitor) or none.
std::optional<std::uint8_t> game_end_turn(Game& game);

// Brings onto the map the reinforcements due by the present turn whose hexes
// are free and have no enemy leader next to them.
void game_reinforcements(Game& game);

// Removes every occurrence of the unit from the command list and, when
// asked, marks it finished.
void game_unit_done(Game& game, UnitIndex unit, bool finish);

// Units in play outside any group that are not leaders, in index order.
std::vector<UnitIndex> ungrouped_units(std::span<const Unit> units);

// The hex of the enemy troop (another army, not a leader, in play or routed)
// nearest the unit: least distance, then the lower column, then the lower
// row. None when there is no enemy troop.
std::optional<Hex> nearest_enemy_hex(const Battle& battle, UnitIndex unit);

// Where a unit advances toward `target` with its movement points (one less
// under the battle's facing penalty): among the hexes it can reach, those
// strictly nearer the target than its own; the nearest, then the cheapest,
// then the lower column, then the lower row. None when no hex is nearer.
std::optional<Hex> advance_hex(const Game& game, UnitIndex unit, Hex target);

}  // namespace tolvaran
