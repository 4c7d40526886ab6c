#pragma once

// Moving single pieces during an activation: a unit's move to a hex (and
// its backward variant), its turn, the active leader's lone move, and the
// second game's first-contact rule. Each wraps the order step of
// game/orders.h and turns what it did into changes of the designated shocks,
// leader casualties and events for the viewer.
//
// While the active leader is held in an enemy zone of control every
// operation here that changes the battle refuses with Held (or false).

#include <cstdint>
#include <optional>
#include <vector>

#include <tl/expected.hpp>

#include "game/game.h"
#include "game/orders.h"

namespace tolvaran {

// The reaction fire a move drew (possibly none), or why it was refused.
using MoveResult = tl::expected<std::vector<ReactionFire>, MoveBlock>;

// Moves the unit toward (col, row). Appends, in order: Move events of units
// that withdrew before it and of lone leaders that fled it (each captured
// one followed by what its casualty appends), at most one CohesionHits event
// for the reaction fire, and the mover's Move event.
MoveResult game_move_unit(Game& game, UnitIndex unit, std::int32_t col, std::int32_t row);
// The same with the unit's movement search already made, when given: it must
// be movement_search_penalised of the game's battle for the unit with its
// movement left, as the battle stands now.
MoveResult game_move_unit(Game& game, UnitIndex unit, std::int32_t col, std::int32_t row,
                          std::optional<MovementSearch> search);

// Moves the unit backward into a hex of game_backward_hexes: it faces about
// for the move (a two-hex unit's hexes change places, as in an about face)
// and back afterwards, at no cost, with at most 2 movement points.
MoveResult game_move_backward(Game& game, UnitIndex unit, std::int32_t col, std::int32_t row);

// The hexes the unit may move backward into; empty when it may not.
std::vector<Hex> game_backward_hexes(const Game& game, UnitIndex unit);

// Turns the unit to the left (counter-clockwise) or the right.
std::optional<MoveBlock> game_turn_unit(Game& game, UnitIndex unit, bool left);

// The active leader's one lone move per activation; true when it moved.
bool game_move_leader(Game& game, std::int32_t col, std::int32_t row);

// The hexes the active leader may move to alone; empty once it has.
std::vector<Hex> game_leader_reach(const Game& game);

// The second game's first-contact rule of one battle: none lets the move go
// on; a unit that fails its check routs (Routed).
std::optional<MoveBlock> game_first_contact_check(Game& game, UnitIndex unit);

// Drops, keeping order, every shock left without attackers or defenders.
void pending_shocks_prune(std::vector<PendingShock>& shocks);

}  // namespace tolvaran
