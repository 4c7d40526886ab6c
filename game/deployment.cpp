/*
 * Works out the deployment line between the two armies, then checks and performs placements
 * against it. game_deployment_limit reads the present on-map positions and returns a line on
 * columns or rows. Once stored as the Game's deployment_limit, that line gates
 * game_deploy_allowed, which checks the unit's side of the line before any of its hexes.
 * game_deploy_unit moves the unit only after that test passes.
 */
#include "game/deployment.h"

#include <algorithm>
#include <span>

#include "formats/unit_types.h"
#include "game/hex_grid.h"
#include "game/unit_cover.h"

namespace tolvaran {
namespace {

bool has_code(std::span<const std::uint16_t> codes, std::uint16_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Looks at every unit whatever its status, so an eliminated or not-yet-arrived unit can still
// decide the edges below.
std::optional<UnitIndex> first_unit_of(const Game& game, std::uint8_t army) {
  for (UnitIndex i = 0; i < game.battle.units.size(); ++i) {
    if (game.battle.units[i].army == army) return i;
  }
  return std::nullopt;
}

// A hex a deployed unit may stand on, apart from other units and the line.
bool placeable(const Game& game, UnitIndex unit, Hex hex) {
  if (!hex_on_map(game.map, hex)) return false;
  const auto centre = map_features_at_hex(game.map, hex.col, hex.row);
  if (has_code(centre, 13) || has_code(centre, 15)) return false;
  // The unit itself is excluded, so it may be placed over the hexes it already holds.
  return !find_unit_covering(game.battle, hex, CoverStatus::OnMap, [&](UnitIndex i) { return i != unit; });
}

}  // namespace

std::optional<DeploymentLimit> game_deployment_limit(const Game& game) {
  const std::uint8_t a = game.sides[0].army_nation;
  const std::uint8_t b = game.sides[1].army_nation;
  const auto first_a = first_unit_of(game, a);
  const auto edge_of = [&](std::optional<UnitIndex> i) -> int {
    return i ? game.battle.units[*i].retreat_edge : -1;
  };
  // Army a is the low side when its first unit retreats on edge 7 (west) or 1 (north); an army a
  // with no units at all is the high side.
  const bool a_low = first_a && (edge_of(first_a) == 7 || edge_of(first_a) == 1);
  const std::uint8_t low = a_low ? a : b;
  const std::uint8_t high = a_low ? b : a;

  // Rows are compared as soon as either army's first unit retreats north, whichever side it is.
  const bool rows = edge_of(first_unit_of(game, low)) == 1 || edge_of(first_unit_of(game, high)) == 1;
  const auto coordinate = [&](const Unit& u) { return rows ? u.row : u.col; };

  std::optional<std::int32_t> c;
  std::optional<std::int32_t> d;
  for (const Unit& u : game.battle.units) {
    if (!status_on_map(u.status)) continue;
    if (u.army == low) c = std::max(c.value_or(coordinate(u)), coordinate(u));
    if (u.army == high) d = std::min(d.value_or(coordinate(u)), coordinate(u));
  }
  if (!c || !d) return std::nullopt;
  const std::int64_t gap = std::int64_t{*d} - *c;
  if (gap < 2) return std::nullopt;
  return DeploymentLimit{static_cast<std::uint8_t>(rows ? 1 : 0), static_cast<std::int32_t>(*c + gap / 2)};
}

bool game_deploy_allowed(const Game& game, UnitIndex unit, std::int32_t col, std::int32_t row) {
  const Unit* u = unit_at(game.battle, unit);
  if (!u || !game.deployment_limit) return false;
  const std::int32_t line = game.deployment_limit->line;
  bool own_side;
  // The comparisons are strict, so the line itself is never on a unit's own side; any edge other
  // than 1, 3 and 5 is treated as a west retreat.
  switch (u->retreat_edge) {
    case 1: own_side = row < line; break;
    case 3: own_side = col > line; break;
    case 5: own_side = row > line; break;
    default: own_side = col < line; break;
  }
  if (!own_side) return false;

  // The primary hex first, so that the second hex is only derived from a hex
  // on the map.
  const Hex hex{col, row};
  if (!placeable(game, unit, hex)) return false;
  // The bound check precedes the cast, so a unit type out of range is placed as a one-hex unit.
  if (u->unit_type < kUnitTypeCount && unit_type_is_phalanx(static_cast<UnitTypeId>(u->unit_type))) {
    const auto second = hex_neighbour_for_facing(col, row, u->facing);
    if (!second || !placeable(game, unit, *second)) return false;
  }
  return true;
}

bool game_deploy_unit(Game& game, UnitIndex unit, std::int32_t col, std::int32_t row) {
  if (!game_deploy_allowed(game, unit, col, row)) return false;
  Unit& u = game.battle.units[unit];
  u.col = col;
  u.row = row;
  return true;
}

}  // namespace tolvaran
