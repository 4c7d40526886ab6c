#include "game/unit_geometry.h"

#include <algorithm>

#include "formats/unit_types.h"
#include "game/unit_cover.h"

namespace tolvaran {

std::optional<Hex> unit_second_hex(const Unit& unit) {
  if (unit.unit_type >= kUnitTypeCount || !unit_type_is_phalanx(static_cast<UnitTypeId>(unit.unit_type))) {
    return std::nullopt;
  }
  return hex_neighbour_for_facing(unit.col, unit.row, unit.facing);
}

std::vector<Hex> unit_hexes(const Unit& unit) {
  std::vector<Hex> out{unit.hex()};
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
  if (facing_penalised(battle, *u)) r -= 1;
  return r;
}

bool other_unit_covers_hex(std::span<const Unit> units, UnitIndex except, Hex hex, UnitIndex j) {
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
  if (std::find(hexes.begin(), hexes.end(), u.hex()) != hexes.end()) return true;
  const auto second = unit_second_hex(u);
  return second && std::find(hexes.begin(), hexes.end(), *second) != hexes.end();
}

}  // namespace tolvaran
