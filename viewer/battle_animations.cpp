#include "viewer/battle_animations.h"

#include "viewer/play_state.h"

namespace tolvaran {

void play_apply_animation(PlayState&, const AnimationItem&) {}

std::vector<UnitSpriteState> play_unit_draw_list(const PlayState&, const Battlefield&) { return {}; }

}  // namespace tolvaran
