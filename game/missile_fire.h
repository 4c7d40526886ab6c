#pragma once

// Missile fire: one volley per activation from a unit that carries missiles
// at an enemy in its front arc, the volley as a rules operation with its
// events and the casualty roll for a leader on the target's hex, and the
// leader casualty shared with movement and shock.

#include <cstdint>

#include <tl/expected.hpp>

#include "game/game.h"

namespace tolvaran {

// Cohesion hits a volley caused (0, 1 or 2), or why it was refused.
using VolleyResult = tl::expected<std::int32_t, MoveBlock>;

// The highest total (d10 plus modifiers) that still hits at this distance for
// a missile type; 0 for distance 7 or more (type 9: 7 at distance 1 only) and
// for codes without an entry.
std::int32_t missile_hit_number(int missile_type, std::int32_t distance);

// What a missile type adds to the total against a cataphract target.
std::int32_t missile_cataphract_addition(int missile_type);

// Resolves one volley of `shooter` at `target` on the battle's units with a
// modifier added to the total. Takes exactly one short draw when the volley
// goes ahead and none when it is refused; creates no events. A shooter off
// the map, a target off the map (eliminated, gone or not arrived) or of the
// shooter's own army, a shooter without missiles or that has fired, and a
// target outside its range and front arc give Unreachable; a routed shooter
// gives Routed (also one routed by its own moved-marker hit, which stays
// taken).
VolleyResult missile_fire(Battle& battle, UnitIndex shooter, UnitIndex target, std::int32_t modifier,
                          GameRng& rng);

// The volley as the player and the computer give it: Held while the active
// leader is held in an enemy zone; the woods modifier of the manual-missiles
// rule; Volley and CohesionHits events; the third game's elimination of a
// target routed by a manual-missiles volley; and, hit or miss, the casualty
// roll for a leader of the target's army on its hex.
VolleyResult game_volley(Game& game, UnitIndex shooter, UnitIndex target);

// Would missile_fire accept the volley? Changes nothing.
bool game_can_volley_at(const Game& game, UnitIndex shooter, UnitIndex target);

// Leader casualty: severity 0 finishes the leader's activation, 1 wounds it
// (lowering its ratings by `rating_loss`), 2 or more, or a second wound,
// kills it: the two named leaders are eliminated, any other is replaced by a
// lesser leader (command range 4, charisma 2) and its rout points are booked
// in the losses.
void game_leader_casualty(Game& game, UnitIndex leader, std::uint8_t severity, std::uint16_t rating_loss);

}  // namespace tolvaran
