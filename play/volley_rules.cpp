/*
 * Thin passes to the missile rules, which this file alone includes. rules_volley turns the rules'
 * answer into the hit count, or into none when the volley is refused.
 */
#include "play/volley_rules.h"

#include "game/missile_fire.h"

namespace tolvaran {

std::optional<std::int32_t> rules_volley(Game& game, UnitIndex shooter, UnitIndex target) {
  const auto fired = game_volley(game, shooter, target);
  if (!fired) return std::nullopt;
  return *fired;
}

bool rules_can_volley_at(const Game& game, UnitIndex shooter, UnitIndex target) {
  return game_can_volley_at(game, shooter, target);
}

}  // namespace tolvaran
