#pragma once

// The hexes a unit occupies, its missile range, and the occupancy tests over
// the unit list. Pure functions of their arguments; an out-of-range unit
// index is answered as no unit (no hexes, range 0, false).

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "formats/unit_types.h"
#include "game/game.h"
#include "game/hex_grid.h"

namespace tolvaran {

// Which types stand on two hexes, and the side index each facing (taken
// modulo 8) points across, -1 for none: the rules ask for a unit's second
// hex on every step of every search, so the look-up is inline.
struct SecondHexTables {
  std::array<bool, kUnitTypeCount> two_hex{};
  std::array<int, 8> side{};
  SecondHexTables();
};

inline const SecondHexTables& second_hex_tables() {
  static const SecondHexTables tables;
  return tables;
}

// The second hex of a two-hex (phalanx) unit: the neighbour toward its
// facing's clockwise side; none for other units.
inline std::optional<Hex> unit_second_hex(const Unit& unit) {
  const SecondHexTables& t = second_hex_tables();
  if (unit.unit_type >= kUnitTypeCount || !t.two_hex[unit.unit_type]) return std::nullopt;
  const int side = t.side[unit.facing % 8];
  if (side < 0) return std::nullopt;
  return hex_neighbour(unit.hex(), side);
}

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
