#pragma once

// Designating shocks during an activation: the enemies in a unit's front
// hexes, whether a unit may shock one of them, and the recording of the
// shock in the game's `pending_shocks` list (fought when the activation
// ends, see game/shock_resolution.h).

#include <vector>

#include "game/game.h"

namespace tolvaran {

// The units in the two hexes across the front sides of each of the unit's
// hexes that are of another army, not leaders, and in play or routed; in
// index order. Empty for a unit without a valid facing or an out-of-range
// index.
std::vector<UnitIndex> unit_front_enemies(const Game& game, UnitIndex unit);

// May `attacker` shock `target`? Never for a leader, a routed attacker, a
// target of the same army or one that is not among the attacker's front
// enemies; a skirmisher only a chariot, a routed unit, or anything when it is
// of type 42. False for an out-of-range index.
bool game_can_shock(const Game& game, UnitIndex attacker, UnitIndex target);

// Records a shock of `attacker` on `target`: the attacker joins the shock the
// target already defends in, or opens a new one whose defenders are the
// target and the attacker's other front enemies not yet defending elsewhere.
// An attacker already in the target's shock stays there once (true).
// False, and nothing changes, when game_can_shock refuses.
bool game_designate_shock(Game& game, UnitIndex attacker, UnitIndex target);

}  // namespace tolvaran
