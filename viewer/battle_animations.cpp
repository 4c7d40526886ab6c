/*
 * Applying an animation item changes nothing, and no unit draw list is ever offered.
 */
#include "viewer/battle_animations.h"

#include "viewer/play_state.h"

namespace tolvaran {

void play_apply_animation(PlayState&, const AnimationItem&) {}

std::optional<std::vector<UnitSpriteState>> play_unit_draw_list(const PlayState&, const Battlefield&) {
  return std::nullopt;
}

}  // namespace tolvaran
