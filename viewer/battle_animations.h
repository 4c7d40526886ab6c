#pragma once

// The battle view's animations: what moving, firing, routing and fighting
// units look like while their items play, and the standing picture of every
// unit. Still to come; until then nothing is animated and the play view has
// no draw list of its own, so a level keeps the picture set-up composed.

#include <cstdint>
#include <optional>
#include <vector>

#include "render/battlefield.h"
#include "render/unit_state.h"
#include "viewer/narration.h"

namespace tolvaran {

struct PlayState;

// Applies an animation item's end state at once, without showing it.
void play_apply_animation(PlayState& play, const AnimationItem& item);

// The units to draw on a level, as they stand now; none while the battle
// view cannot tell.
std::optional<std::vector<UnitSpriteState>> play_unit_draw_list(const PlayState& play,
                                                                const Battlefield& battlefield);

}  // namespace tolvaran
