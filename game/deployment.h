#pragma once

// Deployment before the first turn: the line halfway between the two armies,
// and the placement of a unit on its own side of it.

#include <cstdint>
#include <optional>

#include "game/game.h"

namespace tolvaran {

// The deployment line for the present positions: none when either army has
// no unit on the map or their nearest units are less than two hexes apart.
std::optional<DeploymentLimit> game_deployment_limit(const Game& game);

// Whether the unit may be placed with its hex at (col, row): a deployment is
// open, the hex is on the unit's side of the line (never on it), and every hex
// the unit would occupy lies on the map, carries no feature 13 or 15 and holds
// no other unit on the map. The coordinates may come from anywhere.
bool game_deploy_allowed(const Game& game, UnitIndex unit, std::int32_t col, std::int32_t row);

// Places the unit at (col, row) when game_deploy_allowed; otherwise changes
// nothing. Appends no event and changes neither facing nor any other field.
bool game_deploy_unit(Game& game, UnitIndex unit, std::int32_t col, std::int32_t row);

// The placement test alone, as the battle view asks it before a deployment
// click: game_deploy_allowed.
inline bool game_can_deploy_at(const Game& game, UnitIndex unit, std::int32_t col, std::int32_t row) {
  return game_deploy_allowed(game, unit, col, row);
}

}  // namespace tolvaran
