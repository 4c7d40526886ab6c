#pragma once

// Rout points and the end-of-turn victory check.

#include <cstdint>
#include <optional>

#include "game/game.h"

namespace tolvaran {

// Rout points a lost unit counts against its army.
std::uint16_t unit_rout_points(bool manual_victory, const Unit& unit);

// The value of a unit type without the manual-victory rules; `leader_value`
// is a leader's charisma, else 0.
std::uint16_t unit_point_value(std::size_t unit_type, std::uint16_t troop_quality,
                               std::uint16_t leader_value);

// Losses of an army nation: the rout points of its eliminated units plus the
// losses booked against it (16-bit, wrapping).
std::uint16_t game_army_losses(const Game& game, std::uint8_t army_nation);

// Losses of side 0 (home) or 1 (visitor); 0 for any other side.
std::uint16_t game_side_losses(const Game& game, std::size_t side);

// The winning side (0 home, 1 visitor) at the end of a turn, or none.
std::optional<std::uint8_t> game_victory_check(const Game& game);

}  // namespace tolvaran
