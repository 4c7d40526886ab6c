#pragma once

// The hexes a unit occupies, its missile range, and the occupancy tests over
// the unit list. Pure functions of their arguments; an out-of-range unit
// index is answered as no unit (no hexes, range 0, false).

#include <span>
#include <vector>

#include "game/game.h"

namespace tolvaran {

// The second hex of a two-hex (phalanx) unit: the neighbour toward its
// facing's clockwise side; none for other units.
std::optional<Hex> unit_second_hex(const Unit& unit);

// The primary hex, then the second hex when the unit has one (even when it
// lies off the map or on another unit). Empty for an out-of-range index.
std::vector<Hex> unit_hexes(const Battle& battle, UnitIndex unit);
std::vector<Hex> unit_hexes(const Unit& unit);

// This turn's facing penalty holds for the unit: the battle's penalty is on
// and the unit is not a leader and faces 6 or 7.
bool facing_penalised(const Battle& battle, const Unit& u);

// 0 without a missile type; else the type's range, one less while the
// battle's Cannae penalty holds for a unit that is not a leader facing 6 or 7.
std::int32_t unit_missile_range(const Battle& battle, UnitIndex unit);

// True when j is not `except`, is on the map (in play or routed) and covers
// `hex`.
bool other_unit_covers_hex(std::span<const Unit> units, UnitIndex except, Hex hex, UnitIndex j);

// True when j is of another army than `reference`, is not a leader, is on the
// map and covers one of `hexes`.
bool enemy_troop_in_hexes(std::span<const Unit> units, UnitIndex reference, std::span<const Hex> hexes,
                          UnitIndex j);

}  // namespace tolvaran
