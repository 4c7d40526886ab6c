#pragma once

// The rules' volley as the unit orders and the hover cursor ask for it. The
// play state's volley result request shares its name with the rules' result
// type, so the two never meet in one file: this is the only place of the
// application that includes the missile rules.

#include <cstdint>
#include <optional>

#include "game/game.h"

namespace tolvaran {

// Fires the volley: the hits it caused, or none when the rules refuse it.
std::optional<std::int32_t> rules_volley(Game& game, UnitIndex shooter, UnitIndex target);

// Would the rules accept the volley? Changes nothing.
bool rules_can_volley_at(const Game& game, UnitIndex shooter, UnitIndex target);

}  // namespace tolvaran
