/*
 * Builds the once-only second-hex tables and answers, for single units, which hexes they cover,
 * their missile range and two occupancy tests. second_hex_tables constructs SecondHexTables on
 * first use, and unit_second_hex reads its type and facing arrays. The occupancy tests take one
 * candidate index j per call and answer false for any index past the unit list.
 */
#include "game/unit_geometry.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "formats/unit_types.h"
#include "game/unit_cover.h"

namespace tolvaran {

SecondHexTables::SecondHexTables() {
  // A type stands on two hexes exactly when unit_type_is_phalanx says so for its id.
  for (UnitTypeId id = 0; id < kUnitTypeCount; ++id) two_hex[id] = unit_type_is_phalanx(id);
  for (int facing = 0; facing < 8; ++facing) {
    // The facing is shifted by two modulo 8, with 0 mapped to 8: facing 3 gives code 5, facing 6
    // gives 8 and facing 7 gives 1; a code with no side index stores -1.
    int code = (facing + 8 + 2) % 8;
    if (code == 0) code = 8;
    side[static_cast<std::size_t>(facing)] = side_index_of_code(code).value_or(-1);
  }
}

std::vector<Hex> unit_hexes(const Unit& unit) {
  std::vector<Hex> out;
  out.reserve(2);
  out.push_back(unit.hex());
  // The second hex is added whether or not it lies on the map.
  if (const auto second = unit_second_hex(unit)) out.push_back(*second);
  return out;
}

std::vector<Hex> unit_hexes(const Battle& battle, UnitIndex unit) {
  const Unit* u = unit_at(battle, unit);
  return u ? unit_hexes(*u) : std::vector<Hex>{};
}

bool facing_penalised(const Battle& battle, const Unit& u) {
  return battle.cannae_penalty && !u.is_leader && (u.facing == 6 || u.facing == 7);
}

std::int32_t unit_missile_range(const Battle& battle, UnitIndex unit) {
  const Unit* u = unit_at(battle, unit);
  if (!u || u->missile_type == 0) return 0;
  std::int32_t r = missile_range(u->missile_type);
  // The penalty takes off exactly one point, and only when facing_penalised holds.
  if (facing_penalised(battle, *u)) r -= 1;
  return r;
}

bool other_unit_covers_hex(std::span<const Unit> units, UnitIndex except, Hex hex, UnitIndex j) {
  // A unit never counts as another unit to itself, and an index past the list answers false.
  if (j == except || j >= units.size()) return false;
  return cover_status_counts(CoverStatus::OnMap, units[j].status) && unit_covers_hex(units[j], hex);
}

bool enemy_troop_in_hexes(std::span<const Unit> units, UnitIndex reference, std::span<const Hex> hexes,
                          UnitIndex j) {
  if (reference >= units.size() || j >= units.size()) return false;
  const Unit& u = units[j];
  if (u.army == units[reference].army || u.is_leader || !cover_status_counts(CoverStatus::OnMap, u.status)) {
    return false;
  }
  // A match on the primary hex ends the test. Otherwise the second hex can only match a listed hex
  // whose column is within one of the unit's column, so a list with none such answers false
  // without computing the second hex.
  if (std::find(hexes.begin(), hexes.end(), u.hex()) != hexes.end()) return true;
  // The second hex neighbours the primary one.
  if (std::none_of(hexes.begin(), hexes.end(), [&](Hex h) { return std::abs(std::int64_t{h.col} - u.col) <= 1; })) {
    return false;
  }
  const auto second = unit_second_hex(u);
  return second && std::find(hexes.begin(), hexes.end(), *second) != hexes.end();
}

}  // namespace tolvaran
